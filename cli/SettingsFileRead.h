// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings files as the commands read them: as far as they go, like the
// program, but with an eye on their length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/SettingsFileLength.h"
#include "settings/AT24WP_Fun.h"

namespace kbln::ctl {

// Reads one byte more than the image holds, so that a longer file is told
// from a full one; says on stderr why a file cannot be read. "-" is
// standard input.
bool ReadSettingsBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

using report::IsLongerThanImage;
using report::IsSettingsFileLength;

// "4938 bytes", "more than 4946 bytes": a file's length, in the run's language.
std::string LengthText(std::size_t length);

// The image that the program makes of a file's bytes: its own bytes as far
// as they go, at most the whole image, and 0 after them.
SettingsImage ImageOf(const std::vector<std::uint8_t>& bytes);

// Loads a settings file as the program does: as far as it goes. A file of
// another length than a saved one is taken all the same, with a word of
// warning on stderr.
bool LoadSettings(const std::string& path, SettingsImage& image);

}  // namespace kbln::ctl
