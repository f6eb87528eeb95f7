// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Commands.h"

#include <gtest/gtest.h>

#include "settings/Cp1251.h"
#include "settings/Real24.h"
#include "sim/RecorderMemory.h"
#include "support/SimulatedLink.h"

namespace kbln {
namespace {

using sim::GetLe;
using sim::PutLe;

// Runs the typed read and write commands against a simulated recorder and checks both sides of the
// line: the request frames that went out and the bytes in the model's memory spaces. A test plants
// or inspects bytes through Space(), issues a command and then looks at Sent(). That list grows
// throughout a test, so requests are counted from a SentCount() saved beforehand. Faults added to
// the model make chosen requests fail.
class CommandsTest : public test::SimulatedLink {
protected:
    // Returns a reference, so a test can plant bytes before a read and see them change after a
    // write. The last return only serves a value outside the four cases.
    std::vector<std::uint8_t>& Space(MemSpace s) {
        auto& m = model_.Memory();
        switch (s) {
            case MemSpace::Ram: return m.ram;
            case MemSpace::Storage: return m.storage;
            case MemSpace::Settings: return m.settings;
            case MemSpace::Clock: return m.clock;
        }
        return m.ram;
    }
    std::size_t SentCount() const { return Sent().size(); }
    // The double words written since request number `from`, as (address, value).
    std::vector<std::pair<int, std::uint32_t>> DwordWrites(std::size_t from) const {
        // Each frame is taken as a double-word write without a look at its command code, so the
        // range from `from` on must hold nothing else.
        std::vector<std::pair<int, std::uint32_t>> writes;
        const auto frames = Sent();
        for (std::size_t i = from; i < frames.size(); ++i) {
            const Request r = ParseRequest(frames[i]);
            writes.emplace_back(r.address, static_cast<std::uint32_t>(r.argument));
        }
        return writes;
    }
};

// Each typed write, in each space that has it, goes out with the space's code
// and lands in the recorder little-endian with exactly its width.
TEST_F(CommandsTest, WritesUseTheSpacesCodeAndWidth) {
    const struct {
        MemSpace space;
        int byteCode, wordCode, dwordCode;
        std::uint16_t address;
    } spaces[] = {
        {MemSpace::Ram, 1, 2, 4, 200},
        {MemSpace::Storage, 8, 9, 11, 1126},
        {MemSpace::Settings, 13, 14, 16, 4936},
    };
    for (const auto& s : spaces) {
        SCOPED_TRACE(static_cast<int>(s.space));
        auto& bytes = Space(s.space);
        // The filler exposes the width of a write: a byte of 0x5A must leave 0xEE5A in two bytes,
        // and a double word must leave the fifth byte at 0xEE.
        std::fill(bytes.begin() + s.address, bytes.begin() + s.address + 8, 0xEE);
        ASSERT_TRUE(WriteByte(s.space, s.address, 0x5A));
        EXPECT_EQ(Sent().back()[0], s.byteCode);
        EXPECT_EQ(GetLe(bytes, s.address, 2), 0xEE5Au);
        ASSERT_TRUE(WriteWord(s.space, s.address, 0x1234));
        EXPECT_EQ(Sent().back()[0], s.wordCode);
        EXPECT_EQ(GetLe(bytes, s.address, 3), 0xEE1234u);
        ASSERT_TRUE(WriteDword(s.space, s.address, 0xCAFEBABE));
        EXPECT_EQ(Sent().back()[0], s.dwordCode);
        EXPECT_EQ(GetLe(bytes, s.address, 4), 0xCAFEBABEu);
        EXPECT_EQ(bytes[s.address + 4], 0xEE);
        // The code lies between those of the word and the double word: 3, 10 and 15. The value
        // fills three bytes, so the 0xCA on top in the check is left over from the double word.
        // Here 0x80 - 127 = 1 is the exponent and A0 holds the sign and a fraction of 0.25, so
        // -1.25 x 2 = -2.5.
        ASSERT_TRUE(WriteReal24(s.space, s.address, -2.5L));
        EXPECT_EQ(Sent().back()[0], s.wordCode + 1);
        EXPECT_EQ(GetLe(bytes, s.address, 4), 0xCA00A080u);  // 80 A0 00, exponent first
    }
}

TEST_F(CommandsTest, TheClockSpaceTakesOnlyDoubleWords) {
    // Refused calls must be turned down before a frame is sent, so the count may not move. The
    // casts try space values 4 and -1, which have to be refused in the same way.
    const auto before = SentCount();
    EXPECT_FALSE(WriteByte(MemSpace::Clock, 0, 1));
    EXPECT_FALSE(WriteWord(MemSpace::Clock, 0, 1));
    EXPECT_FALSE(WriteReal24(MemSpace::Clock, 0, 1.0L));
    EXPECT_FALSE(WriteByte(static_cast<MemSpace>(4), 0, 1));
    std::uint8_t b;
    EXPECT_FALSE(ReadByte(static_cast<MemSpace>(-1), 0, b));
    EXPECT_EQ(SentCount(), before);
    EXPECT_TRUE(WriteDword(MemSpace::Clock, 8, 0x01020304));
    EXPECT_EQ(Sent().back()[0], 6);
}

TEST_F(CommandsTest, ReadsDecodeTheEightDataBytes) {
    const struct {
        MemSpace space;
        int code;
    } spaces[] = {{MemSpace::Ram, 0}, {MemSpace::Storage, 7}, {MemSpace::Settings, 12}};
    for (const auto& s : spaces) {
        SCOPED_TRACE(s.code);
        auto& bytes = Space(s.space);
        // One set of bytes serves all the typed reads: 0x82 as a byte, 0x1C82 as a word and
        // 0xFFF51C82 as a double word. The last is negative when signed, hence the cast in its
        // check.
        const std::uint8_t data[8] = {0x82, 0x1C, 0xF5, 0xFF, 0x10, 0x20, 0x30, 0x40};
        std::copy(data, data + 8, bytes.begin() + 300);
        std::array<std::uint8_t, 8> block{};
        ASSERT_TRUE(ReadBlock8(s.space, 300, block));
        EXPECT_EQ(Sent().back()[0], s.code);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), data));
        std::uint8_t b = 0;
        ASSERT_TRUE(ReadByte(s.space, 300, b));
        EXPECT_EQ(b, 0x82);
        std::uint16_t w = 0;
        ASSERT_TRUE(ReadWord(s.space, 300, w));
        EXPECT_EQ(w, 0x1C82);
        std::array<std::uint16_t, 4> words{};
        ASSERT_TRUE(ReadWords4(s.space, 300, words));
        EXPECT_EQ(words, (std::array<std::uint16_t, 4>{0x1C82, 0xFFF5, 0x2010, 0x4030}));
        std::int32_t d = 0;
        ASSERT_TRUE(ReadDword(s.space, 300, d));
        EXPECT_EQ(static_cast<std::uint32_t>(d), 0xFFF51C82u);
        long double r = 0;
        ASSERT_TRUE(ReadReal24(s.space, 300, r));
        // Bytes 82 1C F5: the exponent is 0x82 - 127 = 3 and the fraction 0x1CF5 / 0x8000, so
        // about 1.226227 x 8. The value is a binary fraction, which allows an exact comparison.
        EXPECT_EQ(r, 9.809814453125L);
    }
}

TEST_F(CommandsTest, AnErasedDoubleWordReadsMinusOne) {
    // All bits set is -1 in a signed 32-bit value. The read has to succeed with it, so -1 cannot
    // serve as a sign of failure.
    PutLe(Space(MemSpace::Settings), 0, 0xFFFFFFFF, 4);
    std::int32_t head = 0;
    ASSERT_TRUE(ReadDword(MemSpace::Settings, 0, head));
    EXPECT_EQ(head, -1);
}

TEST_F(CommandsTest, AFailedReadLeavesTheOutputAlone) {
    model_.Faults().Add(sim::Fault::Always(sim::FaultKind::BadChecksum));
    // A starting value that a premature store would overwrite.
    std::uint16_t w = 77;
    EXPECT_FALSE(ReadWord(MemSpace::Ram, 0, w));
    EXPECT_EQ(w, 77);
}

TEST_F(CommandsTest, WriteClockSendsDateThenTimeTwiceInTheClockSpace) {
    // A fixed PC clock makes the record predictable. Sunday is weekday 7, the top byte of the time
    // word.
    InstallPcClock([] { return DateTime{2023, 12, 31, 23, 59, 58}; });  // a Sunday
    const auto from = SentCount();
    ASSERT_TRUE(WriteClock(MemSpace::Clock, 500));
    // The given address 500 plays no part: the record goes to 0 and its copy to 8. Within each,
    // the date half at offset 4 is written before the time half at offset 0.
    const std::vector<std::pair<int, std::uint32_t>> expected{
        {4, 0x00231231}, {0, 0x07235958}, {12, 0x00231231}, {8, 0x07235958}};
    EXPECT_EQ(DwordWrites(from), expected);
    // This looks at the whole of Sent(), also before `from`, so the RAM and settings read codes 0
    // and 12 are allowed beside the clock's write code 6.
    for (const auto& f : Sent()) EXPECT_TRUE(f[0] == 6 || f[0] == 0 || f[0] == 12);
}

TEST_F(CommandsTest, WriteClockElsewhereWritesOneRecord) {
    InstallPcClock([] { return DateTime{2024, 2, 29, 7, 5, 9}; });  // a Thursday
    const auto from = SentCount();
    ASSERT_TRUE(WriteClock(MemSpace::Storage, 768));
    // Outside the clock space the given address counts and there is no copy. The date goes to 768
    // + 4 = 772 first, and the time word begins with 04 for Thursday.
    const std::vector<std::pair<int, std::uint32_t>> expected{{772, 0x00240229}, {768, 0x04070509}};
    EXPECT_EQ(DwordWrites(from), expected);
    EXPECT_EQ(Sent().back()[0], 11);
}

TEST_F(CommandsTest, WriteClockStopsAtTheFirstFailure) {
    // Address 0 takes the time half, which is the second write of the first record.
    model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, 0));
    const auto from = SentCount();
    EXPECT_FALSE(WriteClock(MemSpace::Clock, 0));
    EXPECT_EQ(SentCount() - from, 2u);  // the date went out, the time failed, no copy
}

TEST_F(CommandsTest, ReadClockRecords) {
    // The bytes run second, minute, hour, weekday, day, month, two-digit year. The century follows
    // from the year: 0x99 reads as 1999 and 0x24 as 2024. The weekday is not compared with the
    // date: 29 February 2024 was a Thursday, yet 0x01 is accepted.
    const struct {
        ClockRecord bytes;
        bool valid;
        DateTime expected;
    } cases[] = {
        {{0x58, 0x59, 0x23, 0x07, 0x31, 0x12, 0x23, 0x00}, true, {2023, 12, 31, 23, 59, 58}},
        {{0x80, 0x00, 0x00, 0x01, 0x01, 0x01, 0x24, 0x00}, false, {}},  // invalid-time bit
        {{0x00, 0x00, 0x00, 0x01, 0x32, 0x01, 0x24, 0x00}, false, {}},  // day 32
        {{0x00, 0x00, 0x00, 0x01, 0x01, 0x13, 0x24, 0x00}, false, {}},  // month 13
        {{0x00, 0x0A, 0x00, 0x01, 0x01, 0x01, 0x24, 0x00}, false, {}},  // not a decimal digit
        {{0x00, 0x00, 0x24, 0x01, 0x01, 0x01, 0x24, 0x00}, false, {}},  // hour 24
        {{0x00, 0x00, 0x00, 0x01, 0x29, 0x02, 0x23, 0x00}, false, {}},  // 29 Feb 2023
        {{0x00, 0x00, 0x00, 0x01, 0x29, 0x02, 0x24, 0x00}, true, {2024, 2, 29, 0, 0, 0}},
        {{0x59, 0x59, 0x23, 0x01, 0x31, 0x12, 0x99, 0x00}, true, {1999, 12, 31, 23, 59, 59}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bytes[4]));
        std::copy(c.bytes.begin(), c.bytes.end(), Space(MemSpace::Storage).begin() + 776);
        DateTime t{1, 1, 1, 1, 1, 1};
        EXPECT_EQ(ReadClock(MemSpace::Storage, 776, t), c.valid);
        if (c.valid) {
            EXPECT_EQ(t, c.expected);
        }
    }
}

TEST_F(CommandsTest, ReadClockAlwaysReadsTheClockAtZero) {
    InstallPcClock([] { return DateTime{2025, 6, 1, 12, 0, 0}; });
    ASSERT_TRUE(WriteClock(MemSpace::Clock, 0));
    // Five seconds pass in the simulation, so the result shows a running clock and not just the
    // record as written.
    seconds_ += 5;
    DateTime t;
    ASSERT_TRUE(ReadClock(MemSpace::Clock, 40, t));
    EXPECT_EQ(ParseRequest(Sent().back()).address, 0);
    EXPECT_EQ(t, (DateTime{2025, 6, 1, 12, 0, 5}));
}

TEST_F(CommandsTest, ReadStringTakesTheLengthThenWholeChunks) {
    auto& storage = Space(MemSpace::Storage);
    const std::string text = "Кран КС-55713";  // 13 characters in the recorder's code page
    // One byte per character, so the length is 13 although the UTF-8 text is longer. The hyphen
    // also ends the escape before it, which would otherwise take in the digits that follow.
    const std::string bytes = "\xCA\xF0\xE0\xED \xCA\xD1-55713";
    storage[512] = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), storage.begin() + 513);
    std::string read;
    auto from = SentCount();
    ASSERT_TRUE(ReadString(MemSpace::Storage, 512, 31, read));
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(Cp1251ToUtf8(read), text);
    const auto frames = Sent();
    // One request for the length, then 13 characters in chunks of eight, at 513 and 513 + 8 = 521.
    ASSERT_EQ(frames.size() - from, 3u);
    EXPECT_EQ(ParseRequest(frames[from + 1]).address, 513);
    EXPECT_EQ(ParseRequest(frames[from + 2]).address, 521);

    storage[512] = 40;  // longer than the field allows
    from = SentCount();
    // An excessive length counts as an empty string and not as a failure, and no text is
    // requested.
    ASSERT_TRUE(ReadString(MemSpace::Storage, 512, 31, read));
    EXPECT_EQ(read, "");
    EXPECT_EQ(SentCount() - from, 1u);

    from = SentCount();
    // The old text must be cleared even though a maximum of zero sends no request.
    read = "x";
    ASSERT_TRUE(ReadString(MemSpace::Storage, 512, 0, read));
    EXPECT_EQ(read, "");
    EXPECT_EQ(SentCount(), from);
}

TEST_F(CommandsTest, ReadStringKeepsWhatCameBeforeAFailedChunk) {
    auto& storage = Space(MemSpace::Storage);
    storage[600] = 12;
    for (int i = 0; i < 12; ++i) storage[601 + i] = static_cast<std::uint8_t>('a' + i);
    // Twelve characters need chunks at 601 and 609. Only the second fails, so the first eight
    // letters stay in the output while the call returns false.
    model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, 609));
    std::string read;
    EXPECT_FALSE(ReadString(MemSpace::Storage, 600, 31, read));
    EXPECT_EQ(read, "abcdefgh");
}

TEST_F(CommandsTest, WriteStringCutsAtTheMaximumAndKeepsTheRest) {
    auto& storage = Space(MemSpace::Storage);
    // The field is the length byte at 512 and 31 characters up to 543, so this is the first byte
    // behind it.
    storage[512 + 32] = 0x77;
    const auto from = SentCount();
    ASSERT_TRUE(WriteString(MemSpace::Storage, 512, std::string(40, 'Z'), 31));
    // The string goes out byte by byte: one length and 31 characters.
    EXPECT_EQ(SentCount() - from, 32u);
    EXPECT_EQ(storage[512], 31);
    EXPECT_EQ(storage[512 + 31], 'Z');
    EXPECT_EQ(storage[512 + 32], 0x77);
}

TEST_F(CommandsTest, VersionAndReadoutBracket) {
    std::uint16_t version = 0;
    ASSERT_TRUE(ReadVersion(version));
    EXPECT_EQ(version, 0x0103);
    EXPECT_EQ(FormatVersion(version), "01.03");
    // Both halves are printed in hexadecimal, so 0x0A does not become 10.
    EXPECT_EQ(FormatVersion(0x0A02), "0A.02");
    ASSERT_TRUE(BeginStorageReadout());
    EXPECT_EQ(Sent().back()[0], 17);
    EXPECT_TRUE(model_.ReadoutActive());
    ASSERT_TRUE(EndStorageReadout());
    EXPECT_EQ(Sent().back()[0], 18);
    EXPECT_FALSE(model_.ReadoutActive());
}

}  // namespace
}  // namespace kbln
