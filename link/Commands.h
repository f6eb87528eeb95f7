// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's command set: typed reads and writes over its four memory
// spaces, the clock and string records, the version and the readout bracket.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/ClockRecord.h"

namespace kbln {

enum class MemSpace : int { Ram = 0, Storage = 1, Settings = 2, Clock = 3 };

// Command codes of the request frame.
namespace Cmd {
constexpr std::uint8_t ReadRam = 0, WriteRamByte = 1, WriteRamWord = 2, WriteRamReal24 = 3,
                       WriteRamDword = 4;
constexpr std::uint8_t ReadClock = 5, WriteClockDword = 6;
constexpr std::uint8_t ReadStorage = 7, WriteStorageByte = 8, WriteStorageWord = 9,
                       WriteStorageReal24 = 10, WriteStorageDword = 11;
constexpr std::uint8_t ReadSettings = 12, WriteSettingsByte = 13, WriteSettingsWord = 14,
                       WriteSettingsReal24 = 15, WriteSettingsDword = 16;
constexpr std::uint8_t BeginReadout = 17, EndReadout = 18, ReadVersion = 19;
constexpr int Count = 20;
}  // namespace Cmd

// The read code of a space, or -1 for a space outside the four.
int ReadCode(MemSpace space);

bool ReadBlock8(MemSpace space, std::uint16_t address, std::array<std::uint8_t, 8>& data);
bool ReadByte(MemSpace space, std::uint16_t address, std::uint8_t& value);
bool ReadWord(MemSpace space, std::uint16_t address, std::uint16_t& value);
bool ReadWords4(MemSpace space, std::uint16_t address, std::array<std::uint16_t, 4>& words);
bool ReadDword(MemSpace space, std::uint16_t address, std::int32_t& value);
bool ReadReal24(MemSpace space, std::uint16_t address, long double& value);

bool WriteByte(MemSpace space, std::uint16_t address, std::uint8_t value);
bool WriteWord(MemSpace space, std::uint16_t address, std::uint16_t value);
bool WriteReal24(MemSpace space, std::uint16_t address, long double value);
bool WriteDword(MemSpace space, std::uint16_t address, std::uint32_t value);

// Writes the PC's date and time (PcNow) as a clock record; in the clock space
// at 0 and again at 8, elsewhere once at `address`.
bool WriteClock(MemSpace space, std::uint16_t address);
bool ReadClock(MemSpace space, std::uint16_t address, DateTime& value);

// Strings are Windows-1251 bytes behind a length byte.
bool ReadString(MemSpace space, std::uint16_t address, std::size_t maxLength, std::string& text);
bool WriteString(MemSpace space, std::uint16_t address, std::string_view text, std::size_t maxLength);

bool ReadVersion(std::uint16_t& version);
bool BeginStorageReadout();
bool EndStorageReadout();

// The version as shown to people: "01.03".
std::string FormatVersion(std::uint16_t version);
// The version this program speaks: the recorder's firmware must report it,
// and the about window shows it as the program's own.
constexpr std::uint16_t ExpectedVersion = 0x0103;

}  // namespace kbln
