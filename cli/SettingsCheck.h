// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Comparing what was written into the recorder's settings area with what it
// holds afterwards.

#include <cstddef>
#include <string>
#include <vector>

#include "report/NumberText.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "settings/Transfers.h"

namespace kbln::ctl {

using kbln::SettingsWrittenBytes;

// The addresses below `end` where the two images differ, in order.
std::vector<std::size_t> DifferingAddresses(const SettingsImage& a, const SettingsImage& b, std::size_t end);

using report::HexByte;  // "0x3F"

}  // namespace kbln::ctl
