// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file (.krn): a plain copy of image bytes 0..4937.

#include <cstdint>
#include <optional>
#include <string>

#include "settings/AT24WP_Fun.h"
#include "settings/FileIo.h"
#include "settings/TransferUi.h"

namespace kbln {

// Loads from the start of the file as far as it goes, at most the whole image;
// afterwards the image counts as saved but not sent. On Missing or Failed the
// image and the flags are unchanged.
FileStatus LoadSettingsFile(const std::string& path, SettingsImage& image, const TransferUi& ui, FileError& error);
FileStatus LoadSettingsFile(const std::string& path, SettingsImage& image, const TransferUi& ui,
                            std::string& error);

// The file's length, so that the engineer can be asked about a file that is
// not a saved settings file: what a read finds (a system file may read more
// than its size says), past the image the size on disk. Nothing when the file
// cannot be read, which the loader then tells.
std::optional<std::uint64_t> SettingsFileLength(const std::string& path);

// Saves image bytes 0..4937 (the name taken as it is); clears
// SettingsModified when the file is complete. The windows save through here,
// so a device or FIFO at the path is written in place like any target.
bool SaveSettingsFile(const std::string& path, SettingsImage& image, const TransferUi& ui, FileError& error);
bool SaveSettingsFile(const std::string& path, SettingsImage& image, const TransferUi& ui, std::string& error);

inline std::string WithKrnExtension(const std::string& name) { return WithExtension(name, ".krn"); }

}  // namespace kbln
