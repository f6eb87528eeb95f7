// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Commands.h"

#include <algorithm>
#include <cstdio>

#include "link/Pribor_Fun.h"
#include "settings/Real24.h"

namespace kbln {

namespace {

// Codes per space, in the order Ram, Storage, Settings, Clock; -1 = not supported.
struct CodeRow {
    // Wider than the one-byte command codes so that -1 fits beside code 0, which is a real
    // command.
    int ram, storage, settings, clock;
};
constexpr CodeRow kRead{Cmd::ReadRam, Cmd::ReadStorage, Cmd::ReadSettings, Cmd::ReadClock};
// The clock space has no byte, word or Real24 write; it is written in double words.
constexpr CodeRow kWriteByte{Cmd::WriteRamByte, Cmd::WriteStorageByte, Cmd::WriteSettingsByte, -1};
constexpr CodeRow kWriteWord{Cmd::WriteRamWord, Cmd::WriteStorageWord, Cmd::WriteSettingsWord, -1};
constexpr CodeRow kWriteReal24{Cmd::WriteRamReal24, Cmd::WriteStorageReal24, Cmd::WriteSettingsReal24, -1};
constexpr CodeRow kWriteDword{Cmd::WriteRamDword, Cmd::WriteStorageDword, Cmd::WriteSettingsDword,
                              Cmd::WriteClockDword};

int CodeFor(const CodeRow& row, MemSpace space) {
    switch (space) {
        case MemSpace::Ram: return row.ram;
        case MemSpace::Storage: return row.storage;
        case MemSpace::Settings: return row.settings;
        case MemSpace::Clock: return row.clock;
    }
    return -1;
}

// An unsupported pairing of operation and space returns false without a transaction, so false does
// not always mean that the line failed.
bool Send(const CodeRow& row, MemSpace space, std::uint16_t address, std::uint64_t argument) {
    const int code = CodeFor(row, space);
    return code >= 0 && Transact(static_cast<std::uint8_t>(code), address, argument);
}

// The reply's data bytes d1..d8.
const std::uint8_t* Data() { return Link().LastReply.data() + 1; }

// Low byte first: the bytes 03 01 make 0x0103.
std::uint16_t WordAt(const std::uint8_t* d) { return static_cast<std::uint16_t>(d[0] | d[1] << 8); }

// On success the eight data bytes are in the link's last reply, where the typed reads pick them up
// through Data(). They must take what they need before the next transaction.
bool Read(MemSpace space, std::uint16_t address) { return Send(kRead, space, address, 0); }

}  // namespace

int ReadCode(MemSpace space) { return CodeFor(kRead, space); }

bool ReadBlock8(MemSpace space, std::uint16_t address, std::array<std::uint8_t, 8>& data) {
    if (!Read(space, address)) return false;
    std::copy_n(Data(), 8, data.begin());
    return true;
}

// The request is the same for all the typed reads; they differ in how many of the eight returned
// bytes they use. On failure the caller's value is left as it was.
bool ReadByte(MemSpace space, std::uint16_t address, std::uint8_t& value) {
    if (!Read(space, address)) return false;
    value = Data()[0];
    return true;
}

bool ReadWord(MemSpace space, std::uint16_t address, std::uint16_t& value) {
    if (!Read(space, address)) return false;
    value = WordAt(Data());
    return true;
}

bool ReadWords4(MemSpace space, std::uint16_t address, std::array<std::uint16_t, 4>& words) {
    if (!Read(space, address)) return false;
    for (int i = 0; i < 4; ++i) words[i] = WordAt(Data() + 2 * i);
    return true;
}

bool ReadDword(MemSpace space, std::uint16_t address, std::int32_t& value) {
    if (!Read(space, address)) return false;
    const std::uint8_t* d = Data();
    // The bytes are joined as unsigned so that the top one can be shifted into the sign bit; FF FF
    // FF FF then converts to -1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(d[0]) | static_cast<std::uint32_t>(d[1]) << 8 |
                                      static_cast<std::uint32_t>(d[2]) << 16 |
                                      static_cast<std::uint32_t>(d[3]) << 24);
    return true;
}

bool ReadReal24(MemSpace space, std::uint16_t address, long double& value) {
    if (!Read(space, address)) return false;
    value = DecodeReal24(Data()[0], Data()[1], Data()[2]);
    return true;
}

bool WriteByte(MemSpace space, std::uint16_t address, std::uint8_t value) {
    return Send(kWriteByte, space, address, value);
}

bool WriteWord(MemSpace space, std::uint16_t address, std::uint16_t value) {
    return Send(kWriteWord, space, address, value);
}

bool WriteReal24(MemSpace space, std::uint16_t address, long double value) {
    // Tested here as well as in Send, so that an unsupported space is turned down before the value
    // is encoded.
    if (CodeFor(kWriteReal24, space) < 0) return false;
    const Real24 r = EncodeReal24(value);
    // The first element goes into the lowest byte, the same order in which ReadReal24 passes the
    // bytes to DecodeReal24.
    return Send(kWriteReal24, space, address, r[0] | r[1] << 8 | r[2] << 16);
}

bool WriteDword(MemSpace space, std::uint16_t address, std::uint32_t value) {
    return Send(kWriteDword, space, address, value);
}

bool WriteClock(MemSpace space, std::uint16_t address) {
    if (CodeFor(kWriteDword, space) < 0) return false;
    // The clock space has fixed places for its record, so the caller's address is ignored there.
    const std::uint16_t base = space == MemSpace::Clock ? 0 : address;
    // The clock is read once, so both words, and both copies in the clock space, describe the same
    // second even if midnight passes during the writes.
    const DateTime now = PcNow();
    const std::uint32_t date = ClockDateWord(now), time = ClockTimeWord(now);
    // The record goes out as two double words, date at offset 4 and then time at 0. Writing stops
    // at the first failure, so after false some words may already be in place.
    if (!WriteDword(space, static_cast<std::uint16_t>(base + 4), date)) return false;
    if (!WriteDword(space, base, time)) return false;
    if (space != MemSpace::Clock) return true;
    return WriteDword(MemSpace::Clock, 12, date) && WriteDword(MemSpace::Clock, 8, time);
}

// In the clock space this reads the copy at 0. False means either a failed read or a record that
// does not decode; value is unchanged in both cases.
bool ReadClock(MemSpace space, std::uint16_t address, DateTime& value) {
    if (!Read(space, space == MemSpace::Clock ? 0 : address)) return false;
    ClockRecord record;
    std::copy_n(Data(), 8, record.begin());
    const auto decoded = DecodeClockRecord(record);
    if (!decoded) return false;
    value = *decoded;
    return true;
}

bool ReadString(MemSpace space, std::uint16_t address, std::size_t maxLength, std::string& text) {
    text.clear();
    if (maxLength == 0) return true;
    if (!Read(space, address)) return false;
    const std::size_t length = Data()[0];
    // An empty string and a length above maxLength both count as a successful read of empty text;
    // the characters are not fetched.
    if (length == 0 || length > maxLength) return true;
    // Characters start right after the length byte and come in blocks of eight. Ten characters at
    // address 100 take a read at 101 for eight and one at 109 for two. If a later block fails,
    // text keeps the part already read.
    for (std::uint16_t chunk = static_cast<std::uint16_t>(address + 1); text.size() < length;
         chunk = static_cast<std::uint16_t>(chunk + 8)) {
        if (!Read(space, chunk)) return false;
        const std::size_t take = std::min<std::size_t>(8, length - text.size());
        text.append(reinterpret_cast<const char*>(Data()), take);
    }
    return true;
}

bool WriteString(MemSpace space, std::uint16_t address, std::string_view text, std::size_t maxLength) {
    // The length must fit its one byte, so the text is cut at 255 bytes even when maxLength is
    // larger.
    const std::size_t n = std::min({text.size(), maxLength, std::size_t{255}});
    if (!WriteByte(space, address, static_cast<std::uint8_t>(n))) return false;
    // One transaction per character, after the length: ten characters take eleven writes, and
    // false may leave the string partly rewritten.
    for (std::size_t i = 0; i < n; ++i)
        if (!WriteByte(space, static_cast<std::uint16_t>(address + 1 + i), static_cast<std::uint8_t>(text[i])))
            return false;
    return true;
}

bool ReadVersion(std::uint16_t& version) {
    if (!Transact(Cmd::ReadVersion, 0, 0)) return false;
    version = WordAt(Data());
    return true;
}

// The recorder may have taken a request whose reply was lost: a begun readout
// is open until an end has been answered.
bool BeginStorageReadout() {
    Link().ReadoutOpen = true;
    return Transact(Cmd::BeginReadout, 0, 0);
}

bool EndStorageReadout() {
    // A failed end leaves ReadoutOpen set, and RecorderSearch::Step uses that to send the end
    // again once the recorder answers.
    if (!Transact(Cmd::EndReadout, 0, 0)) return false;
    Link().ReadoutOpen = false;
    return true;
}

std::string FormatVersion(std::uint16_t version) {
    char text[8];
    // Hex digits show the two BCD-like bytes unchanged; five characters and the terminator fit the
    // buffer.
    std::snprintf(text, sizeof text, "%02X.%02X", version >> 8, version & 0xFF);
    return text;
}

}  // namespace kbln
