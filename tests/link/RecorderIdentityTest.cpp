// SPDX-License-Identifier: GPL-3.0-or-later
// Telling the recorder the program worked with from another one taken up
// after a drop-out: what the program has seen of the settings area and the
// serial numbers, and the check that compares a recorder with it.

#include "link/RecorderIdentity.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/Commands.h"
#include "link/Pribor_Fun.h"
#include "settings/Layout.h"
#include "support/SimulatedLink.h"

namespace kbln {
namespace {

using sim::Fault;
using sim::FaultKind;
using test::SimulatedLink;
using Attached = RecorderIdentity::Attached;
using Verdict = RecorderCheck::Verdict;

constexpr std::uint16_t kCraneSerial = StorageAddr::ServiceCraneSerial;
constexpr std::uint16_t kLimiterSerial = StorageAddr::ServiceLimiterSerial;

std::optional<std::uint8_t> Seen(MemSpace space, std::uint16_t address) {
    return Link().Identity.seen.At(space, address);
}

// ---- what the program has seen

using RecorderContentTest = SimulatedLink;

TEST_F(RecorderContentTest, FollowsEveryReadAndWriteOfTheSettingsAndTheSerialNumbers) {
    for (std::size_t i = 0; i < 64; ++i) model_.Memory().settings[i] = static_cast<std::uint8_t>(0x40 + i);
    std::array<std::uint8_t, 8> block{};
    ASSERT_TRUE(ReadBlock8(MemSpace::Settings, 8, block));
    EXPECT_EQ(Seen(MemSpace::Settings, 7), std::nullopt) << "never read";
    EXPECT_EQ(Seen(MemSpace::Settings, 8), 0x48);
    EXPECT_EQ(Seen(MemSpace::Settings, 15), 0x4F);
    EXPECT_EQ(Seen(MemSpace::Settings, 16), std::nullopt);

    ASSERT_TRUE(WriteDword(MemSpace::Settings, 12, 0x04030201));
    EXPECT_EQ(Seen(MemSpace::Settings, 11), 0x4B);
    for (std::uint16_t i = 0; i < 4; ++i) EXPECT_EQ(Seen(MemSpace::Settings, 12 + i), 1 + i);
    ASSERT_TRUE(WriteByte(MemSpace::Settings, 4000, 0x77));
    EXPECT_EQ(Seen(MemSpace::Settings, 4000), 0x77);
    ASSERT_TRUE(WriteString(MemSpace::Storage, kLimiterSerial, "A-17", 31));
    EXPECT_EQ(Seen(MemSpace::Storage, kLimiterSerial), 4);
    EXPECT_EQ(Seen(MemSpace::Storage, kLimiterSerial + 4), '7');
    ASSERT_TRUE(ReadBlock8(MemSpace::Storage, kCraneSerial + 28, block));
    EXPECT_EQ(Seen(MemSpace::Storage, kCraneSerial + 31), 0xFF);
    EXPECT_EQ(Seen(MemSpace::Storage, kCraneSerial + 32), std::nullopt) << "past the slot";

    // Nothing else of the storage or the other spaces tells a recorder.
    ASSERT_TRUE(WriteByte(MemSpace::Storage, StorageAddr::ServiceCraneMake, 3));
    ASSERT_TRUE(WriteByte(MemSpace::Ram, 0, 3));
    ASSERT_TRUE(ReadBlock8(MemSpace::Settings, 4944, block));
    EXPECT_EQ(Seen(MemSpace::Storage, StorageAddr::ServiceCraneMake), std::nullopt);
    EXPECT_EQ(Seen(MemSpace::Settings, 4944), std::nullopt) << "past what the program reads of the area";

    // A write whose reply was lost may have been taken or not; a failed read tells nothing.
    Fault lost = Fault::AtAddress(FaultKind::BadChecksum, 12);
    model_.Faults().Add(lost);
    EXPECT_FALSE(WriteWord(MemSpace::Settings, 12, 0x9999));
    EXPECT_FALSE(ReadBlock8(MemSpace::Settings, 12, block));
    EXPECT_EQ(Seen(MemSpace::Settings, 12), std::nullopt);
    EXPECT_EQ(Seen(MemSpace::Settings, 13), std::nullopt);
    EXPECT_EQ(Seen(MemSpace::Settings, 14), 3) << "beyond the word";
    EXPECT_EQ(Seen(MemSpace::Settings, 11), 0x4B);
}

// ---- the check

// Recorder A on COM1, worked with: its whole area read, a serial number
// written. Then the adapter is pulled and a recorder comes back on COM1:
// A itself, or B, which differs from A as the case says.
class RecorderCheckTest : public SimulatedLink {
protected:
    void SetUp() override {
        SimulatedLink::SetUp();
        for (std::size_t i = 0; i < 4946; ++i) model_.Memory().settings[i] = static_cast<std::uint8_t>(i * 7);
        LearnServiceSerials();
        ReadArea();
        ASSERT_TRUE(WriteString(MemSpace::Storage, kLimiterSerial, "ЛН-04 118", 31));
        other_.Memory() = model_.Memory();
    }

    static void ReadArea() {
        std::array<std::uint8_t, 8> block{};
        for (std::uint16_t a = 0; a < SettingsAddr::TransferLimit; a += 8) ASSERT_TRUE(ReadBlock8(MemSpace::Settings, a, block));
    }
    // The adapter pulled and plugged in again with `recorder` behind it.
    void ComesBack(sim::RecorderModel& recorder) {
        PortClose();
        ports_->Attach(1, &recorder);
        ASSERT_TRUE(PortOpen(1, 38400, true, false));
        Link().LinkOpen = true;
    }

    sim::RecorderModel other_;
};

TEST_F(RecorderCheckTest, TellsTheSameRecorderFromAnother) {
    const struct {
        const char* name;
        std::function<void(sim::RecorderMemory&)> change;
        Verdict verdict;
    } cases[] = {
        {"the same recorder", [](sim::RecorderMemory&) {}, Verdict::Same},
        {"another calibration", [](sim::RecorderMemory& m) { m.settings[SettingsAddr::LoadNorm + 1] ^= 1; }, Verdict::Other},
        {"the last byte read", [](sim::RecorderMemory& m) { m.settings[4943] ^= 1; }, Verdict::Other},
        // Two recorders that took the same settings file are told by their numbers.
        {"another limiter number", [](sim::RecorderMemory& m) { m.storage[kLimiterSerial + 9] = 'X'; }, Verdict::Other},
        {"a crane number where there was none", [](sim::RecorderMemory& m) { m.storage[kCraneSerial] = 0; }, Verdict::Other},
        // What the program never reads does not tell recorders apart.
        {"another log", [](sim::RecorderMemory& m) { m.storage[StorageAddr::OperationLog] ^= 1; }, Verdict::Same},
        {"past the area read", [](sim::RecorderMemory& m) { m.settings[4944] ^= 1; }, Verdict::Same},
        {"another crane make", [](sim::RecorderMemory& m) { m.storage[StorageAddr::ServiceCraneMake] ^= 1; }, Verdict::Same},
    };
    const sim::RecorderMemory memory = model_.Memory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Link().Identity.attached = Attached::Known;
        other_.Memory() = memory;
        c.change(other_.Memory());
        ComesBack(other_);
        RecorderCheck check;
        EXPECT_EQ(Link().Identity.attached, Attached::Unchecked);
        EXPECT_EQ(check.Finish(), c.verdict);
        EXPECT_EQ(Link().Identity.attached, c.verdict == Verdict::Same ? Attached::Known : Attached::Other);
        ComesBack(model_);
        ASSERT_EQ(RecorderCheck().Finish(), Verdict::Same) << "the first recorder is still the known one";
    }
}

TEST_F(RecorderCheckTest, ReadsTheSerialNumbersFirstAndEveryBlockOnceOneAStep) {
    ComesBack(model_);
    const std::size_t before = Sent().size();
    RecorderCheck check;
    int steps = 1;
    while (check.Step() == Verdict::Going) ++steps;
    EXPECT_EQ(steps, 4 + 4 + 618);
    const auto frames = Sent();
    EXPECT_EQ(frames.size() - before, 626u);
    const Request first = ParseRequest(frames[before]);
    EXPECT_EQ(first.command, Cmd::ReadStorage);
    EXPECT_EQ(first.address, kCraneSerial);
    EXPECT_EQ(ParseRequest(frames.back()).address, 4936);
    EXPECT_EQ(check.Step(), Verdict::Same) << "a verdict stays";
    EXPECT_EQ(Sent().size(), frames.size());
}

// What this program wrote into its own recorder, even a write whose reply
// got lost, does not make it another one.
TEST_F(RecorderCheckTest, TheProgramsOwnWritesKeepTheRecorderKnown) {
    ASSERT_TRUE(WriteDword(MemSpace::Settings, 2000, 0xA1B2C3D4));
    model_.Faults().Add(Fault::AtAddress(FaultKind::BadChecksum, 2004));
    EXPECT_FALSE(WriteDword(MemSpace::Settings, 2004, 0x01020304));
    EXPECT_EQ(model_.Memory().settings[2004], 0x04) << "the recorder took it";
    model_.Faults().Clear();
    ASSERT_TRUE(WriteString(MemSpace::Storage, kCraneSerial, "55713-1", 31));
    ComesBack(model_);
    EXPECT_EQ(RecorderCheck().Finish(), Verdict::Same);
}

// Until the engineer takes the other recorder up, the first one stays the
// one to compare with, through any number of drop-outs.
TEST_F(RecorderCheckTest, AnotherRecorderIsKnownOnlyOnceTakenUp) {
    other_.Memory().settings[100] ^= 0xFF;
    ComesBack(other_);
    ASSERT_EQ(RecorderCheck().Finish(), Verdict::Other);
    ReadArea();  // the other recorder's settings shown, say
    ComesBack(other_);
    EXPECT_EQ(RecorderCheck().Finish(), Verdict::Other) << "another drop-out, the other one back";
    ComesBack(model_);
    EXPECT_EQ(RecorderCheck().Finish(), Verdict::Same) << "the first one back";

    ComesBack(other_);
    ASSERT_EQ(RecorderCheck().Finish(), Verdict::Other);
    ReadArea();
    TakeUpAttachedRecorder();
    EXPECT_EQ(Link().Identity.attached, Attached::Known);
    ComesBack(other_);
    EXPECT_EQ(RecorderCheck().Finish(), Verdict::Same);
    ComesBack(model_);
    EXPECT_EQ(RecorderCheck().Finish(), Verdict::Other) << "the first one is another now";
}

TEST_F(RecorderCheckTest, AFailedReadIsTriedAgainAndLeavesTheRecorderUnchecked) {
    ComesBack(model_);
    Fault once = Fault::AtAddress(FaultKind::Silent, 800);
    once.code = Cmd::ReadSettings;
    once.times = 1;
    model_.Faults().Add(once);
    RecorderCheck check;
    EXPECT_EQ(check.Finish(), Verdict::Failed);
    EXPECT_EQ(Link().Identity.attached, Attached::Unchecked);
    EXPECT_EQ(check.Finish(), Verdict::Same) << "on from the block that failed";
}

}  // namespace
}  // namespace kbln
