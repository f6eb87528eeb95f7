// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SettingsCheck.h"

namespace kbln::ctl {

// Compares two images byte by byte; an `end` beyond the image is cut to its size, so neither is
// read past its last byte.
std::vector<std::size_t> DifferingAddresses(const SettingsImage& a, const SettingsImage& b, std::size_t end) {
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < end && i < SettingsImage::Size; ++i)
        if (a.Bytes()[i] != b.Bytes()[i]) differing.push_back(i);
    return differing;
}

}  // namespace kbln::ctl
