// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/SettingsFileLength.h"

#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"

namespace kbln::report {

// Judges and words a file's length, with both bounds included: 4938 and 4946 pass, 4937 and 4947
// do not.
bool IsSettingsFileLength(std::size_t length) {
    return length >= SettingsAddr::FileBytes && length <= SettingsImage::Size;
}

bool IsLongerThanImage(std::size_t length) { return length > SettingsImage::Size; }

std::string LengthText(std::size_t length) {
    // Comes first, so a longer file is told by the limit, not its own length.
    if (IsLongerThanImage(length)) return "more than " + std::to_string(SettingsImage::Size) + " bytes";
    return std::to_string(length) + (length == 1 ? " byte" : " bytes");
}

}  // namespace kbln::report
