// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/StorageDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "link/Commands.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "support/SimulatedLink.h"
#include "support/TempFolder.h"
#include "support/Temporaries.h"

namespace kbln {
namespace {

namespace fs = std::filesystem;
using namespace StorageAddr;
using sim::GetLe;
using sim::PutLe;

// Runs whole storage readouts against a simulated recorder and checks the file left on disk, the
// recorder's memory afterwards and the commands sent over the link. SetUp gives storage, RAM
// counters, log index and channel names known contents and fixes the PC clock, so that the copies
// and stamps in a dump can be predicted. Faults and stop requests have to be in place before
// ReadStorageToFile is called, since the readout runs to its end inside that call. Dump() and
// Codes() then show what it did.
class StorageDumpTest : public test::SimulatedLink {
protected:
    void SetUp() override {
        SimulatedLink::SetUp();
        InstallPcClock([] { return DateTime{2024, 3, 15, 10, 20, 30}; });
        path_ = folder_ / "dump.nkp";
        auto& m = model_.Memory();
        // Neighbouring bytes differ, so a counter left alone is nonzero and can be told from one
        // that was reset.
        for (std::size_t i = 0; i < m.storage.size(); ++i) m.storage[i] = static_cast<std::uint8_t>(i * 31 + 7);
        for (int k = 0; k < 5; ++k) PutLe(m.ram, RamAddr::RamCounter(k), 1000 + k, 4);
        PutLe(m.ram, RamAddr::LogWriteIndex, 321, 2);
        const char* names[7] = {"ПУСК", "A", "", "СТОП", "x", "y", "z"};
        for (int k = 0; k < 7; ++k) {
            // The length byte counts Cp1251 bytes, one per letter: "ПУСК" gets 4, though it takes
            // 8 bytes in UTF-8.
            const std::string n = Utf8ToCp1251(names[k]);
            m.settings[SettingsAddr::ChannelName(k)] = static_cast<std::uint8_t>(n.size());
            std::copy(n.begin(), n.end(), m.settings.begin() + SettingsAddr::ChannelName(k) + 1);
        }
        ui_.Pump = [this] { ++pumps_; };
        ui_.SetPosition = [this](int p) { positions_.push_back(p); };
    }
    std::vector<std::uint8_t> Dump() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::uint8_t> Codes() const {
        std::vector<std::uint8_t> codes;
        for (const auto& f : Sent()) codes.push_back(f[0]);
        return codes;
    }

    test::TempFolder folder_;
    std::string path_;
    TransferUi ui_;
    int pumps_ = 0;
    std::vector<int> positions_;
};

TEST_F(StorageDumpTest, ACompleteReadout) {
    const ReadoutOutcome outcome = ReadStorageToFile(path_, ui_);
    ASSERT_EQ(outcome.kind, ReadoutOutcome::Kind::Done) << outcome.fileError.text;
    const auto dump = Dump();
    ASSERT_EQ(dump.size(), 65536u);
    EXPECT_EQ(pumps_, 8192);
    EXPECT_EQ(positions_[positions_.size() - 2], 99);
    EXPECT_EQ(positions_.back(), 0);
    // The copies of this readout are in the file already.
    const ClockRecord stamp{0x30, 0x20, 0x10, 0x05, 0x15, 0x03, 0x24, 0x00};
    // The stamp is the fixed PC clock in BCD: second, minute, hour, weekday (5, a Friday), day,
    // month, year.
    EXPECT_TRUE(std::equal(stamp.begin(), stamp.end(), dump.begin() + ReadoutStamp));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(GetLe(dump, RamCounterCopy(k), 4), 1000u + k);
    EXPECT_EQ(GetLe(dump, LogIndexCopy, 2), 321u);
    EXPECT_EQ(dump[ChannelNameCopy(0)], 4);
    EXPECT_EQ(Cp1251ToUtf8({reinterpret_cast<const char*>(&dump[ChannelNameCopy(0) + 1]), 4}), "ПУСК");
    // Offset 0 holds the length, so offset 4 is the fourth letter of "СТОП".
    EXPECT_EQ(dump[ChannelNameCopy(3) + 4], static_cast<std::uint8_t>(Utf8ToCp1251("П")[0]));
    EXPECT_EQ(dump[ChannelNameCopy(2)], 0);
    // Afterwards the counters since the readout start again.
    const auto& storage = model_.Memory().storage;
    // Copy 2 is zeroed while copy 1 keeps 1001, so the reset must pick its counters. The dump
    // checked above still has 1002 for copy 2, because the reset comes after the reading.
    EXPECT_EQ(GetLe(storage, RamCounterCopy(2), 4), 0u);
    EXPECT_EQ(GetLe(storage, RamCounterCopy(1), 4), 1001u);
    EXPECT_EQ(GetLe(storage, ReadoutResetCounter, 4), 0u);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(GetLe(storage, HistogramCount(1, i), 4), 0u);
    EXPECT_NE(GetLe(storage, HistogramCount(0, 3), 4), 0u);
    EXPECT_TRUE(std::equal(stamp.begin(), stamp.end(), storage.begin() + HistogramStamp(1)));
    // Bracketed by begin and end, and nothing else in between but the readout.
    const auto codes = Codes();
    EXPECT_EQ(codes[codes.size() - 1], Cmd::EndReadout);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Cmd::BeginReadout), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Cmd::ReadStorage), 8192);
}

TEST_F(StorageDumpTest, AFailedReadKeepsThePartAndSkipsTheResets) {
    model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, 4096));
    const auto before = model_.Memory().storage;
    const ReadoutOutcome outcome = ReadStorageToFile(path_, ui_);
    EXPECT_EQ(outcome.kind, ReadoutOutcome::Kind::ReadFailed);
    EXPECT_EQ(outcome.failedAddress, 4096);
    // Blocks 0 to 511 arrived before the silent address, 512 * 8 = 4096 bytes, and with no earlier
    // dump at this path they are kept.
    EXPECT_EQ(Dump().size(), 4096u);
    const auto& storage = model_.Memory().storage;
    // Resetting after an incomplete dump would lose counts that no file holds.
    EXPECT_EQ(GetLe(storage, ReadoutResetCounter, 4), GetLe(before, ReadoutResetCounter, 4));
    EXPECT_EQ(GetLe(storage, HistogramCount(1, 0), 4), GetLe(before, HistogramCount(1, 0), 4));
    EXPECT_EQ(Codes().back(), Cmd::EndReadout);
}

TEST_F(StorageDumpTest, AFailedReadDoesNotDestroyAnEarlierDump) {
    { std::ofstream(path_, std::ios::binary) << "earlier dump"; }
    model_.Faults().Add(sim::Fault::OnRequest(sim::FaultKind::HangUp, model_.Requests() + 500));
    const ReadoutOutcome outcome = ReadStorageToFile(path_, ui_);
    EXPECT_EQ(outcome.kind, ReadoutOutcome::Kind::ReadFailed);
    const auto dump = Dump();
    // With a file already at the path, the part that was read does not replace it.
    EXPECT_EQ(std::string(dump.begin(), dump.end()), "earlier dump");
    EXPECT_TRUE(test::TemporariesBeside(path_).empty());
}

TEST_F(StorageDumpTest, AStoppedReadoutWritesNoFileButIsEnded) {
    { std::ofstream(path_, std::ios::binary) << "earlier dump"; }
    int blocksLeft = 300;
    // The first 300 calls return false and the next one true, so 300 blocks are read if the
    // readout asks once before each.
    ui_.StopRequested = [&] { return blocksLeft-- <= 0; };
    const auto before = model_.Memory().storage;
    EXPECT_EQ(ReadStorageToFile(path_, ui_).kind, ReadoutOutcome::Kind::Stopped);
    const auto dump = Dump();
    EXPECT_EQ(std::string(dump.begin(), dump.end()), "earlier dump");
    const auto codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Cmd::ReadStorage), 300);
    EXPECT_EQ(codes.back(), Cmd::EndReadout);
    EXPECT_EQ(GetLe(model_.Memory().storage, ReadoutResetCounter, 4), GetLe(before, ReadoutResetCounter, 4));
    // Without an earlier dump a stop leaves no file at all, whereas a failed read keeps its part.
    fs::remove(path_);
    blocksLeft = 10;
    EXPECT_EQ(ReadStorageToFile(path_, ui_).kind, ReadoutOutcome::Kind::Stopped);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(StorageDumpTest, ACopyValueWhoseReadFailedIsNotWritten) {
    sim::Fault ramRead = sim::Fault::AtAddress(sim::FaultKind::Silent, RamAddr::RamCounter(3));
    // RAM addresses are also numbers within the 65536 bytes of storage, so the fault is tied to
    // the RAM read command; otherwise it could strike a storage block and fail the readout.
    ramRead.code = Cmd::ReadRam;
    model_.Faults().Add(ramRead);
    const auto old = GetLe(model_.Memory().storage, RamCounterCopy(3), 4);
    ASSERT_EQ(ReadStorageToFile(path_, ui_).kind, ReadoutOutcome::Kind::Done);
    EXPECT_EQ(GetLe(model_.Memory().storage, RamCounterCopy(3), 4), old);
    EXPECT_EQ(GetLe(model_.Memory().storage, RamCounterCopy(4), 4), 1004u);
}

TEST_F(StorageDumpTest, AFileThatCannotBeMadeSendsNothing) {
    const auto before = Sent().size();
    const std::string nowhere = folder_ / "no-such-folder/d.nkp";
    const ReadoutOutcome outcome = ReadStorageToFile(nowhere, ui_);
    EXPECT_EQ(outcome.kind, ReadoutOutcome::Kind::FileFailed);
    EXPECT_EQ(outcome.fileError.text.rfind(nowhere + ": ", 0), 0u);
    // Not even the begin command goes out, so nothing has to be ended on the recorder.
    EXPECT_EQ(Sent().size(), before);
}

TEST(StorageDumpName, TheExtensionRule) {
    EXPECT_EQ(WithNkpExtension("day1"), "day1.nkp");
    // Case counts, so ".NKP" is not taken for the extension; a ".nkp" in the middle of a name, as
    // in the next line, is enough.
    EXPECT_EQ(WithNkpExtension("day1.NKP"), "day1.NKP.nkp");
    EXPECT_EQ(WithNkpExtension("a.nkp.bak"), "a.nkp.bak");
}

}  // namespace
}  // namespace kbln
