// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Transfers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "link/Commands.h"
#include "settings/Layout.h"
#include "settings/WriteJournal.h"
#include "support/SimulatedLink.h"

namespace kbln {
namespace {

// Checks the transfers between the settings image and a simulated recorder: which bytes travel, in
// how many requests, and what a failed or stopped transfer leaves in the image, its flags and the
// reported address. Reads go in blocks of 8 bytes and writes in double words, which is where the
// request counts come from. The image outlives a single test, so SetUp and TearDown both reset it.
// The journal test follows the note of a begun write, which a later read is compared with to find
// where the write stopped.
class TransfersTest : public test::SimulatedLink {
protected:
    void SetUp() override {
        SimulatedLink::SetUp();
        ResetSettings();
        auto& area = model_.Memory().settings;
        for (std::size_t i = 0; i < area.size(); ++i) area[i] = static_cast<std::uint8_t>(i * 13 + 1);
        ui_.SetPosition = [this](int p) { positions_.push_back(p); };
        ui_.Pump = [this] { ++pumps_; };
    }
    void TearDown() override {
        ResetSettings();
        SimulatedLink::TearDown();
    }
    std::size_t Requests() const { return Sent().size(); }

    SettingsImage& image_ = Settings();
    TransferUi ui_;
    std::vector<int> positions_;
    int pumps_ = 0;
};

TEST_F(TransfersTest, ReadCovers0To4943In618Requests) {
    // The marker shows which bytes the read leaves alone: 618 * 8 = 4944, so the last two keep
    // 0xAB.
    image_.Bytes().fill(0xAB);
    const auto before = Requests();
    ASSERT_TRUE(ReadSettingsArea(image_, ui_));
    EXPECT_EQ(Requests() - before, 618u);
    EXPECT_EQ(pumps_, 618);
    const auto& area = model_.Memory().settings;
    EXPECT_TRUE(std::equal(area.begin(), area.begin() + 4944, image_.Bytes().begin()));
    EXPECT_EQ(image_.Bytes()[4944], 0xAB);
    EXPECT_EQ(image_.Bytes()[4945], 0xAB);
    EXPECT_EQ(positions_.front(), 0);
    EXPECT_EQ(positions_[positions_.size() - 2], 4936 * 100 / 4937);
    EXPECT_EQ(positions_.back(), 0);
}

TEST_F(TransfersTest, AFailedReadStopsThereAndKeepsTheRest) {
    image_.Bytes().fill(0xAB);
    model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, 800));
    int failed = -1;
    const auto before = Requests();
    EXPECT_FALSE(ReadSettingsArea(image_, ui_, &failed));
    EXPECT_EQ(failed, 800);
    // Blocks 0 to 792 take 100 requests and the one at 800 is the 101st, so the failed block is
    // not requested again.
    EXPECT_EQ(Requests() - before, 101u);
    const auto& area = model_.Memory().settings;
    EXPECT_TRUE(std::equal(area.begin(), area.begin() + 800, image_.Bytes().begin()));
    for (std::size_t i = 800; i < SettingsImage::Size; ++i) ASSERT_EQ(image_.Bytes()[i], 0xAB) << i;
}

TEST_F(TransfersTest, WriteCovers0To4939In1235DoubleWords) {
    // The recorder holds i * 13 + 1, so the difference is 6 * i + 1, which is odd: no byte matches
    // by chance. Byte 4940, checked below, is 20 here and 221 there.
    for (std::size_t i = 0; i < SettingsImage::Size; ++i) image_.Bytes()[i] = static_cast<std::uint8_t>(i * 7);
    image_.SettingsPending = image_.SettingsModified = true;
    const auto before = Requests();
    ASSERT_TRUE(WriteSettingsArea(image_, ui_));
    const auto frames = Sent();
    EXPECT_EQ(frames.size() - before, 1235u);
    EXPECT_EQ(ParseRequest(frames.back()).address, 4936);
    const auto& area = model_.Memory().settings;
    EXPECT_TRUE(std::equal(area.begin(), area.begin() + 4940, image_.Bytes().begin()));
    EXPECT_NE(area[4940], image_.Bytes()[4940]);  // bytes 4940..4945 never reach the recorder
    EXPECT_FALSE(image_.SettingsPending);
    EXPECT_TRUE(image_.SettingsModified);
}

TEST_F(TransfersTest, AFailedWriteKeepsThePendingFlag) {
    image_.SettingsPending = true;
    model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::BadChecksum, 2000));
    int failed = -1;
    const auto before = Requests();
    EXPECT_FALSE(WriteSettingsArea(image_, ui_, &failed));
    EXPECT_EQ(failed, 2000);
    // 500 double words fill bytes 0 to 1999, and the 501st, at 2000, fails without a retry.
    EXPECT_EQ(Requests() - before, 501u);
    EXPECT_TRUE(image_.SettingsPending);
}

// A write cut off halfway leaves the recorder with two settings; a read of
// it afterwards says where they meet, until a write goes through whole.
TEST_F(TransfersTest, AReadTellsWhereAWriteThatWasCutOffStopped) {
    for (std::size_t i = 0; i < SettingsImage::Size; ++i) image_.Bytes()[i] = static_cast<std::uint8_t>(i * 7);
    const SettingsImage written = image_;
    model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, 2000));
    ASSERT_FALSE(WriteSettingsArea(image_, ui_));
    model_.Faults().Clear();
    SettingsImage read;
    ASSERT_TRUE(ReadSettingsArea(read, ui_));
    EXPECT_EQ(WriteCutOffAt(read), 2000u);
    EXPECT_EQ(WriteCutOffAt(read), 2000u) << "told at every read until the write is repeated";

    SettingsImage other = read;  // another recorder: not even its first bytes are the ones written
    other.Bytes()[0] ^= 0xFF;
    EXPECT_EQ(WriteCutOffAt(other), std::nullopt);

    ASSERT_TRUE(WriteSettingsArea(image_, ui_));
    ASSERT_TRUE(ReadSettingsArea(read, ui_));
    EXPECT_EQ(WriteCutOffAt(read), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(WriteJournalPath()));

    // A write killed before it could forget its note, after its last byte went in.
    ASSERT_TRUE(NoteWriteBegun(written));
    // The image read still differs from the noted one from byte 4940 on, as a write does not send
    // those bytes. The comparison has to leave them out, or a whole write would look cut off.
    EXPECT_EQ(WriteCutOffAt(read), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(WriteJournalPath())) << "the write came through: nothing to tell";
}

TEST_F(TransfersTest, StartupReadSkipsABlankRecorder) {
    const struct {
        std::uint32_t head;
        StartupRead expected;
        // One request fetches the head; a recorder that is not blank then costs the 618 of the
        // full read as well.
        std::size_t requests;
    } cases[] = {
        {0xFFFFFFFF, StartupRead::Blank, 1},
        {0xFEFFFFFF, StartupRead::Read, 619},  // FF FF FF FE is not blank
        {0x00000000, StartupRead::Read, 619},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        sim::PutLe(model_.Memory().settings, 0, c.head, 4);
        // Set anew for each case, because a read clears both flags and a blank recorder must be
        // seen to leave them.
        image_.SettingsModified = image_.SettingsPending = true;
        const auto before = Requests();
        EXPECT_EQ(ReadSettingsAtStartup(image_, ui_), c.expected);
        EXPECT_EQ(Requests() - before, c.requests);
        const bool read = c.expected == StartupRead::Read;
        EXPECT_EQ(image_.SettingsModified, !read);
        EXPECT_EQ(image_.SettingsPending, !read);
    }
}

TEST_F(TransfersTest, StartupReadFailsWithTheLine) {
    model_.Faults().Add(sim::Fault::OnRequest(sim::FaultKind::Silent, model_.Requests() + 1));
    EXPECT_EQ(ReadSettingsAtStartup(image_, ui_), StartupRead::Failed);
    // This time the head is read and is not blank, so the failure comes in the middle of the area.
    model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, 4000));
    EXPECT_EQ(ReadSettingsAtStartup(image_, ui_), StartupRead::Failed);
}

TEST_F(TransfersTest, LoadFromTheRecorderFlags) {
    image_.SettingsModified = false;
    image_.SettingsPending = true;
    EXPECT_TRUE(LoadSettingsFromRecorder(image_, ui_));
    EXPECT_TRUE(image_.SettingsModified);
    EXPECT_FALSE(image_.SettingsPending);
    // The second block fails, so the image mixes recorder bytes with older ones. The pending flag,
    // cleared by the load before, has to be set again by the failure.
    model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, 8));
    EXPECT_FALSE(LoadSettingsFromRecorder(image_, ui_));
    EXPECT_TRUE(image_.SettingsModified);
    EXPECT_TRUE(image_.SettingsPending);
}

TEST_F(TransfersTest, ARecorderThatVanishesMidTransferFailsAtOnce) {
    model_.Faults().Add(sim::Fault::OnRequest(sim::FaultKind::HangUp, model_.Requests() + 300));
    int failed = -1;
    EXPECT_FALSE(WriteSettingsArea(image_, ui_, &failed));
    // The 300th request is the one that fails, so 299 double words are in. The line stays down,
    // hence the read after it fails at its first block.
    EXPECT_EQ(failed, 299 * 4);
    EXPECT_FALSE(ReadSettingsArea(image_, ui_, &failed));
    EXPECT_EQ(failed, 0);
}

TEST_F(TransfersTest, AStopRequestEndsTheTransferBeforeTheNextRequest) {
    int requestsLeft = 100;
    // Asked once before each request, it lets 100 through, so 100 * 4 = 400 is the first address
    // not written. The read below gets 10 blocks, 10 * 8 = 80.
    ui_.StopRequested = [&] { return requestsLeft-- <= 0; };
    int failed = -1;
    image_.SettingsPending = true;
    const auto before = Requests();
    EXPECT_FALSE(WriteSettingsArea(image_, ui_, &failed));
    EXPECT_EQ(Requests() - before, 100u);
    EXPECT_EQ(failed, 400);
    EXPECT_TRUE(image_.SettingsPending);
    requestsLeft = 10;
    EXPECT_FALSE(ReadSettingsArea(image_, ui_, &failed));
    EXPECT_EQ(failed, 80);
    EXPECT_EQ(positions_.back(), 0);
}

TEST_F(TransfersTest, EraseFillsEveryByteAndLeavesTheFlags) {
    image_.SettingsModified = false;
    image_.SettingsPending = false;
    const auto before = Requests();
    // Only the image in memory changes; a caller who wants the erasure to count as a change has to
    // set the flags.
    EraseSettingsImage(image_);
    for (auto b : image_.Bytes()) ASSERT_EQ(b, 0xFF);
    EXPECT_FALSE(image_.SettingsModified);
    EXPECT_FALSE(image_.SettingsPending);
    EXPECT_EQ(Requests(), before);
    // Written back, it makes the recorder read as blank.
    ASSERT_TRUE(WriteSettingsArea(image_, ui_));
    EXPECT_EQ(ReadSettingsAtStartup(image_, ui_), StartupRead::Blank);
}

}  // namespace
}  // namespace kbln
