// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/RecorderMemory.h"

namespace kbln::sim {

// Goes from the highest address down, shifting what it has up by eight bits: 34 12 reads as
// 0x1234.
std::uint32_t GetLe(const std::vector<std::uint8_t>& space, std::size_t address, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | space[(address + i) % space.size()];
    return value;
}

// Storing 0x1234 as two bytes from address 1023 of RAM puts 0x34 there and 0x12 at 0.
void PutLe(std::vector<std::uint8_t>& space, std::size_t address, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) space[(address + i) % space.size()] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace kbln::sim
