// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/RecorderModel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <numeric>
#include <random>

#include "link/Commands.h"
#include "sim/SimState.h"
#include "support/TempFolder.h"

namespace kbln::sim {
namespace {

// Drives the simulated recorder in process: each test builds an 11-byte request, hands it to the
// model and checks the echo, the reply and the memory behind them. Time comes from a plain
// variable that the tests move by hand, so no test waits for the clock. The fixture gives each
// test a fresh, erased model, which is why untouched bytes are expected to read 0xFF. The fault
// tests cover both halves of that feature: parsing a text description into a fault, and a plan
// deciding by request number, code and address whether to strike.
class RecorderModelTest : public ::testing::Test {
protected:
    Exchange Ask(std::uint8_t code, std::uint16_t address, std::uint64_t argument = 0) {
        return model.Handle(BuildRequest(code, address, argument));
    }
    // The data bytes of an answered read.
    std::vector<std::uint8_t> Data(const Exchange& e) { return {e.reply.begin() + 1, e.reply.begin() + 9}; }

    // The lambda reads this member on each call, so adding to it moves the model's time on:
    // `seconds += 10` is ten seconds to the recorder.
    double seconds = 1000;
    RecorderModel model{[this] { return seconds; }};
};

TEST_F(RecorderModelTest, AnswersEveryCodeWithEchoAndASealedReply) {
    for (int code = 0; code < 32; ++code) {
        SCOPED_TRACE(code);
        const LinkFrame request = BuildRequest(static_cast<std::uint8_t>(code), 100, 0);
        const Exchange e = model.Handle(request);
        if (code >= Cmd::Count) {
            EXPECT_FALSE(e.Answered());
            continue;
        }
        ASSERT_EQ(e.echo, std::vector<std::uint8_t>(request.begin(), request.end()));
        // This has to stop the test on a mismatch: the copy below writes into a frame of fixed
        // size and would run past its end with a longer reply.
        ASSERT_EQ(e.reply.size(), FrameSize);
        LinkFrame reply;
        std::copy(e.reply.begin(), e.reply.end(), reply.begin());
        EXPECT_TRUE(IsSealed(reply, ReplyMarker));
    }
}

TEST_F(RecorderModelTest, AnyFrameAtAllIsAnsweredWellOrNotAtAll) {
    // The fixed seed repeats the same byte sequence on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n = 0; n < 200000; ++n) {
        LinkFrame frame;
        for (auto& b : frame) b = static_cast<std::uint8_t>(byte(random));
        if (n % 2) SealFrame(frame, RequestMarker);  // half of them well-formed
        const Exchange e = model.Handle(frame);
        if (!e.Answered()) continue;
        ASSERT_EQ(e.echo, std::vector<std::uint8_t>(frame.begin(), frame.end()));
        LinkFrame reply;
        std::copy(e.reply.begin(), e.reply.end(), reply.begin());
        ASSERT_TRUE(IsSealed(reply, ReplyMarker));
        if (n % 1000 == 0) model.Advance(0.1);
    }
}

TEST_F(RecorderModelTest, BrokenRequestsGetNoAnswer) {
    LinkFrame marker = BuildRequest(0, 0, 0);
    marker[9] = 0x55;
    // The checksum is made anew after the marker changed, so the marker is the only thing wrong
    // with this frame. The other frame is the reverse: its marker is intact and its checksum is
    // one too high, wrapping from 0xFF to 0.
    marker[10] = FrameChecksum(marker);
    LinkFrame checksum = BuildRequest(0, 0, 0);
    checksum[10] = static_cast<std::uint8_t>(checksum[10] + 1);
    EXPECT_FALSE(model.Handle(marker).Answered());
    EXPECT_FALSE(model.Handle(checksum).Answered());
    // A refused frame does not advance the request count, the number by which faults pick their
    // request.
    EXPECT_EQ(model.Requests(), 0u);
}

TEST_F(RecorderModelTest, StartsErasedWithItsClockStopped) {
    EXPECT_EQ(Data(Ask(Cmd::ReadSettings, 0)), std::vector<std::uint8_t>(8, 0xFF));
    EXPECT_EQ(Data(Ask(Cmd::ReadStorage, 1126)), std::vector<std::uint8_t>(8, 0xFF));
    // Bit 7 of the seconds byte marks a stopped clock; while it is set the model reports no time
    // at all.
    EXPECT_EQ(Data(Ask(Cmd::ReadClock, 0))[0] & 0x80, 0x80);
    EXPECT_FALSE(model.RecorderTime());
    EXPECT_EQ(Data(Ask(Cmd::ReadVersion, 0))[0], 0x03);
    EXPECT_EQ(Data(Ask(Cmd::ReadVersion, 0))[1], 0x01);
}

TEST_F(RecorderModelTest, WritesLandWithTheirWidthAndReadsWrapAtTheEnd) {
    // The low byte goes first and the address wraps at 65536: D4 lands at 65534, C3 at 65535, B2
    // at 0 and A1 at 1. The read below starts at 65534 too, so its third byte comes from address
    // 0.
    Ask(Cmd::WriteStorageDword, 65534, 0xA1B2C3D4);
    EXPECT_EQ(model.Memory().storage[65535], 0xC3);
    EXPECT_EQ(model.Memory().storage[0], 0xB2);
    EXPECT_EQ(Data(Ask(Cmd::ReadStorage, 65534))[2], 0xB2);
    Ask(Cmd::WriteSettingsReal24, 2894, 0x000082);  // 82 00 00 = 4.0
    EXPECT_EQ(model.Memory().settings[2894], 0x82);
    // A 24-bit write covers 2894 to 2896 only; the fourth byte must stay erased.
    EXPECT_EQ(model.Memory().settings[2897], 0xFF);
}

TEST_F(RecorderModelTest, TheClockRunsOnceSetAndKeepsRunningThroughPartWrites) {
    const DateTime set{2023, 12, 31, 23, 59, 58};
    Ask(Cmd::WriteClockDword, 4, ClockDateWord(set));
    EXPECT_FALSE(model.RecorderTime());  // the stopped bit is still in the seconds
    Ask(Cmd::WriteClockDword, 0, ClockTimeWord(set));
    seconds += 3.5;
    // 23:59:58 plus 3.5 seconds passes midnight and the year's end, and the half second is
    // dropped: 00:00:01 on 1 January 2024.
    EXPECT_EQ(model.RecorderTime(), (DateTime{2024, 1, 1, 0, 0, 1}));
    const auto data = Data(Ask(Cmd::ReadClock, 0));
    EXPECT_EQ(data[0], 0x01);
    // Clock bytes hold decimal digits, one per half byte: the year 24 is 0x24, not 0x18.
    EXPECT_EQ(data[6], 0x24);
    Ask(Cmd::WriteClockDword, 4, ClockDateWord({2030, 6, 15, 0, 0, 0}));
    seconds += 10;
    // Only the date half was written, so the time of day runs on from 00:00:01 to 00:00:11.
    EXPECT_EQ(model.RecorderTime(), (DateTime{2030, 6, 15, 0, 0, 11}));
}

// A worn memory cell: the write is answered as any other, and nothing is stored.
TEST_F(RecorderModelTest, AnUnstoredWriteIsAnsweredAndChangesNothing) {
    Fault worn = Fault::AtAddress(FaultKind::Unstored, 800);
    worn.code = Cmd::WriteSettingsDword;
    model.Faults().Add(worn);
    // A copy, not a reference, so the comparison after the write is with the earlier contents.
    const auto before = model.Memory().settings;
    const Exchange e = Ask(Cmd::WriteSettingsDword, 800, 0x01020304);
    EXPECT_TRUE(e.Answered());
    EXPECT_EQ(model.Memory().settings, before);
    Ask(Cmd::WriteSettingsDword, 804, 0x01020304);
    EXPECT_EQ(model.Memory().settings[804], 0x04) << "the cell beside it is sound";
}

TEST_F(RecorderModelTest, StateSurvivesASaveAndALoad) {
    const test::TempFolder folder;
    const std::string path = folder / "recorder.state";
    Ask(Cmd::WriteSettingsDword, 4936, 0x01020304);
    // Zero differs from the erased 0xFF, so finding it in the second model shows that it came from
    // the file.
    Ask(Cmd::WriteStorageByte, 1126, 0);
    Ask(Cmd::WriteClockDword, 4, ClockDateWord({2024, 5, 1, 0, 0, 0}));
    Ask(Cmd::WriteClockDword, 0, ClockTimeWord({2024, 5, 1, 8, 0, 0}));
    std::string error;
    ASSERT_TRUE(SaveState(path, model, error)) << error;
    RecorderModel again{[this] { return seconds; }};
    ASSERT_TRUE(LoadState(path, again, error)) << error;
    EXPECT_EQ(again.Memory().settings, model.Memory().settings);
    EXPECT_EQ(again.Memory().storage[1126], 0);
    ASSERT_TRUE(again.RecorderTime());
    EXPECT_LE(SecondsBetween({2024, 5, 1, 8, 0, 0}, *again.RecorderTime()), 2);
    // Cut to 100 bytes, the file must be refused with a message that says why.
    std::filesystem::resize_file(path, 100);
    EXPECT_FALSE(LoadState(path, again, error));
    EXPECT_NE(error.find("not a simulator state file"), std::string::npos);
}

TEST(FaultSpec, ParsesKindsAndFilters) {
    std::string error;
    auto f = ParseFault("checksum:code=12,addr=800,after=5,times=2", error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->kind, FaultKind::BadChecksum);
    EXPECT_EQ(f->code, 12);
    EXPECT_EQ(f->address, 800);
    EXPECT_EQ(f->after, 5u);
    EXPECT_EQ(f->times, 2u);
    f = ParseFault("hangup", error);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, FaultKind::HangUp);
    EXPECT_EQ(ParseFault("unstored:code=16", error)->kind, FaultKind::Unstored);
    // `f` still holds the hangup fault, as the line above does not assign to it; a fault given
    // without filters has no code.
    EXPECT_FALSE(f->code);
    for (const char* bad : {"", "crash", "late:", "late:code", "late:code=32", "late:addr=70000",
                            "late:code=1,", "late:size=3", "late:after=-1", "late:times=x"}) {
        // Cleared for each case, so a message left by the previous one cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(ParseFault(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(FaultSpec, StrikesOnlyMatchingRequestsAndOnlySoOften) {
    FaultPlan plan;
    Fault f = Fault::AtAddress(FaultKind::Silent, 800);
    f.code = 12;
    f.after = 2;
    f.times = 2;
    plan.Add(f);
    // The arguments are the request's number, code and address. Requests 3 and 4 miss on address
    // and code and use up none of the two strikes, so 5 and 6 are hit and 7 goes free.
    EXPECT_FALSE(plan.Strike(1, 12, 800));  // not after the second request yet
    EXPECT_FALSE(plan.Strike(3, 12, 808));
    EXPECT_FALSE(plan.Strike(4, 13, 800));
    EXPECT_TRUE(plan.Strike(5, 12, 800));
    EXPECT_TRUE(plan.Strike(6, 12, 800));
    EXPECT_FALSE(plan.Strike(7, 12, 800));
}

TEST_F(RecorderModelTest, FaultsShapeTheAnswer) {
    // Requests count from 1, so each of the next four calls to Ask meets its own fault; another
    // request in between would shift them all.
    model.Faults().Add(Fault::OnRequest(FaultKind::WrongMarker, 1));
    model.Faults().Add(Fault::OnRequest(FaultKind::ShortEcho, 2));
    model.Faults().Add(Fault::OnRequest(FaultKind::NoReply, 3));
    model.Faults().Add(Fault::OnRequest(FaultKind::HangUp, 4));
    Exchange e = Ask(0, 0);
    EXPECT_EQ(e.reply[9], 0x5A);
    // The checksum, the low eight bits of the sum of the first ten bytes, still fits the altered
    // marker, so the marker alone gives the reply away.
    EXPECT_EQ(e.reply[10], std::accumulate(e.reply.begin(), e.reply.begin() + 10, 0) & 0xFF);
    EXPECT_EQ(Ask(0, 0).echo.size(), 10u);
    e = Ask(0, 0);
    EXPECT_EQ(e.echo.size(), 11u);
    EXPECT_TRUE(e.reply.empty());
    EXPECT_TRUE(Ask(0, 0).hangUp);
    // A write that got no proper answer did not happen.
    model.Faults().Add(Fault::OnRequest(FaultKind::Silent, 5));
    Ask(Cmd::WriteStorageByte, 10, 0x12);
    EXPECT_EQ(model.Memory().storage[10], 0xFF);
}

}  // namespace
}  // namespace kbln::sim
