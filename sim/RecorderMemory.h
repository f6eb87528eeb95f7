// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's four memory spaces as the simulator holds them.

#include <cstdint>
#include <vector>

namespace kbln::sim {

struct RecorderMemory {
    static constexpr std::size_t RamSize = 1024;
    static constexpr std::size_t SettingsSize = 8192;  // an 8 KiB serial EEPROM
    static constexpr std::size_t StorageSize = 65536;
    static constexpr std::size_t ClockSize = 16;

    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(RamSize, 0);
    std::vector<std::uint8_t> settings = std::vector<std::uint8_t>(SettingsSize, 0xFF);
    std::vector<std::uint8_t> storage = std::vector<std::uint8_t>(StorageSize, 0xFF);
    std::vector<std::uint8_t> clock = std::vector<std::uint8_t>(ClockSize, 0);
};

// Little-endian helpers over one space; addresses wrap at the end of the space.
std::uint32_t GetLe(const std::vector<std::uint8_t>& space, std::size_t address, int bytes);
void PutLe(std::vector<std::uint8_t>& space, std::size_t address, std::uint32_t value, int bytes);

}  // namespace kbln::sim
