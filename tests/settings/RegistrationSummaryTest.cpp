// SPDX-License-Identifier: GPL-3.0-or-later
// The registration's summary from a storage dump, and from the counters read
// from the recorder into their places: the same figures either way, with the
// requests and the failed reads of the registration check window; and what
// the recorder's own switch says of the azimuth in its log.

#include "settings/RegistrationSummary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/Commands.h"
#include "link/LinkFrame.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "support/RegistrationDumps.h"
#include "support/SimulatedLink.h"

namespace kbln {
namespace {

namespace S = StorageAddr;

void ExpectFigures(const RegistrationSummary& summary, const test::RegistrationDump& d) {
    for (int bar = 0; bar < HistogramBars; ++bar) EXPECT_EQ(summary.bars[bar].Count(), d.bars[bar]) << "bar " << bar;
    EXPECT_EQ(summary.totalCycles.Count(), d.totalCycles);
    EXPECT_EQ(summary.Characteristic(), d.characteristic);
}

TEST(RegistrationSummary, ADumpGivesItsFigures) {
    for (const test::RegistrationDump& d : test::RegistrationDumps()) {
        SCOPED_TRACE(d.what);
        ExpectFigures(SummariseRegistration(d.storage), d);
    }
}

TEST(RegistrationSummary, BarsAreTenPercentEachAndOverloadFromAHundredAndTen) {
    const struct {
        int bar, percent;
        bool overload;
    } cases[] = {{0, 10, false}, {8, 90, false}, {9, 100, false}, {10, 110, true}, {12, 130, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(HistogramBarPercent(c.bar), c.percent) << c.bar;
        EXPECT_EQ(IsOverloadBar(c.bar), c.overload) << c.bar;
    }
}

class RegistrationReadTest : public test::SimulatedLink {
protected:
    void TearDown() override {
        ResetSettings();
        SimulatedLink::TearDown();
    }
    // The requests sent after the first `mark`.
    std::vector<Request> SentSince(std::size_t mark) const {
        std::vector<Request> requests;
        const std::vector<LinkFrame> sent = Sent();
        for (std::size_t k = mark; k < sent.size(); ++k) requests.push_back(ParseRequest(sent[k]));
        return requests;
    }
    // The storage requests sent after the first `mark`, by address, in order.
    std::vector<std::uint16_t> StorageReadsSince(std::size_t mark) const {
        std::vector<std::uint16_t> addresses;
        for (const Request& r : SentSince(mark)) {
            EXPECT_EQ(r.command, Cmd::ReadStorage);
            addresses.push_back(r.address);
        }
        return addresses;
    }
};

// The counters are asked for one by one, bars first, and land where a dump
// holds them: the window's summary is the dump's.
TEST_F(RegistrationReadTest, TheCountersReadGiveTheSummaryOfTheRecordersStorage) {
    std::vector<std::uint16_t> order;
    for (int i = 1; i <= HistogramBars; ++i) order.push_back(S::HistogramCount(0, i));
    order.push_back(S::TotalCycles);
    order.push_back(S::CharacteristicNumber);
    for (const test::RegistrationDump& d : test::RegistrationDumps()) {
        SCOPED_TRACE(d.what);
        model_.Memory().storage = d.storage;
        std::vector<std::uint8_t> read(S::StorageSize, 0x5A);
        const std::size_t mark = Sent().size();
        const RegistrationRead got = ReadRegistrationCounters(read);
        EXPECT_EQ(StorageReadsSince(mark), order);
        for (int bar = 0; bar < HistogramBars; ++bar) EXPECT_TRUE(got.bars[bar]) << bar;
        EXPECT_TRUE(got.totalCycles && got.characteristicNumber);
        ExpectFigures(SummariseRegistration(read), d);
        std::vector<bool> counter(S::StorageSize);
        for (const std::uint16_t at : order) std::fill_n(counter.begin() + at, 4, true);
        for (std::size_t at = 0; at < read.size(); ++at) {
            ASSERT_EQ(read[at], counter[at] ? d.storage[at] : 0x5A) << "nothing but the counters lands, " << at;
        }
    }
}

// A counter the recorder did not answer keeps what the bytes held; the
// others are read all the same.
TEST_F(RegistrationReadTest, AFailedReadKeepsItsCountersBytes) {
    const test::RegistrationDump d = test::RegistrationDumps()[1];
    model_.Memory().storage = d.storage;
    const struct {
        const char* what;
        std::uint16_t address;
        int bar;  // -1 for the counters beside the bars
    } cases[] = {
        {"the bar of 10 %", S::HistogramCount(0, 1), 0},
        {"the bar of 130 %", S::HistogramCount(0, 13), 12},
        {"the total cycles", S::TotalCycles, -1},
        {"the characteristic number", S::CharacteristicNumber, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_.Faults().Clear();
        model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, c.address));
        std::vector<std::uint8_t> read(S::StorageSize, 0);
        test::PutCounter(read, c.address, 42);
        const RegistrationRead got = ReadRegistrationCounters(read);
        const RegistrationSummary summary = SummariseRegistration(read);
        for (int bar = 0; bar < HistogramBars; ++bar) {
            EXPECT_EQ(got.bars[bar], bar != c.bar) << bar;
            EXPECT_EQ(summary.bars[bar].stored, bar == c.bar ? 42 : *d.bars[bar]) << bar;
        }
        EXPECT_EQ(got.totalCycles, c.address != S::TotalCycles);
        EXPECT_EQ(summary.totalCycles.stored, c.address == S::TotalCycles ? 42 : *d.totalCycles);
        EXPECT_EQ(got.characteristicNumber, c.address != S::CharacteristicNumber);
        EXPECT_EQ(summary.characteristicNumber.stored, c.address == S::CharacteristicNumber ? 42u : 1000u);
    }
}

// The recorder logs the azimuth by its own switch, and only while that byte
// is exactly 255; the settings image has no say.
TEST_F(RegistrationReadTest, TheLogCarriesTheAzimuthOnlyWhileTheRecordersSwitchIs255) {
    const struct {
        std::uint8_t fitted;
        bool carried;
    } cases[] = {{255, true}, {0, false}, {1, false}, {254, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.fitted});
        model_.Memory().settings[SettingsAddr::AzimuthFitted] = c.fitted;
        Settings().PutByte(SettingsAddr::AzimuthFitted, c.carried ? 0 : 255);
        const std::size_t mark = Sent().size();
        EXPECT_EQ(ReadLogCarriesAzimuth(), c.carried);
        const std::vector<Request> sent = SentSince(mark);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, Cmd::ReadSettings);
        EXPECT_EQ(sent[0].address, SettingsAddr::AzimuthFitted);
    }
    model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, SettingsAddr::AzimuthFitted));
    EXPECT_EQ(ReadLogCarriesAzimuth(), std::nullopt) << "a byte that cannot be read says nothing";
}

}  // namespace
}  // namespace kbln
