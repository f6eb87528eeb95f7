// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Dump.h"

#include <algorithm>

#include "settings/Cp1251.h"

namespace kbln::report {

// The caller keeps at + size within the dump; a size of 0 gives true.
bool IsErased(const Dump& d, std::size_t at, std::size_t size) {
    const auto from = d.begin() + static_cast<std::ptrdiff_t>(at);
    return std::all_of(from, from + static_cast<std::ptrdiff_t>(size), [](std::uint8_t b) { return b == 0xFF; });
}

std::uint32_t Dword(const Dump& d, std::size_t at) {
    // The lowest byte comes first: 10 27 00 00 is 10000. The top byte is made unsigned before its
    // shift, as 0x80 or more would not fit a signed int.
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

std::string DumpString(const Dump& d, std::size_t at, std::size_t limit) {
    const std::size_t length = d[at];
    // An erased length byte, 255, gives an empty string for any limit below it.
    if (length == 0 || length > limit) return {};
    const auto from = d.begin() + static_cast<std::ptrdiff_t>(at + 1);
    return Cp1251ToUtf8(std::string(from, from + static_cast<std::ptrdiff_t>(length)));
}

}  // namespace kbln::report
