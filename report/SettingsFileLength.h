// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The length of a settings file as the settings rules and the command line
// judge and tell it.

#include <cstddef>
#include <string>

namespace kbln::report {

// 4938 bytes as saved, up to the 4946 of the image.
bool IsSettingsFileLength(std::size_t length);
bool IsLongerThanImage(std::size_t length);

// "100 bytes", or "more than 4946 bytes" for a longer file.
std::string LengthText(std::size_t length);

}  // namespace kbln::report
