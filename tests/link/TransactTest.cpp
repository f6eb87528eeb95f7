// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"
#include "support/SimulatedLink.h"

namespace kbln {
namespace {

using sim::Fault;
using sim::FaultKind;
using test::SimulatedLink;

TEST(LinkFrame, RequestLayout) {
    // The length 512 is 0x0200 and goes out low byte first as 0x00, 0x02. The last byte is the sum
    // of the ten before it: 0x0C + 0x02 + 0xAA = 0xB8.
    EXPECT_EQ(BuildRequest(12, 512, 0),
              (LinkFrame{0x0C, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0xAA, 0xB8}));
    // Only the low five bits of the code and the low 48 bits of the argument go out.
    const LinkFrame f = BuildRequest(33, 0x1234, 0xFFEEDDCCBBAA9988ULL);
    // 33 is 32 + 1, so masking to five bits leaves 1.
    EXPECT_EQ(f[0], 1);
    // The argument also travels low byte first, and its top two bytes, 0xFF and 0xEE, are dropped.
    EXPECT_EQ((std::array<std::uint8_t, 6>{f[1], f[2], f[3], f[4], f[5], f[6]}),
              (std::array<std::uint8_t, 6>{0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(f[7], 0x34);
    EXPECT_EQ(f[8], 0x12);
    EXPECT_TRUE(IsSealed(f, RequestMarker));
}

using TransactTest = SimulatedLink;

TEST_F(TransactTest, ClosedLinkSendsNothing) {
    Link().LinkOpen = false;
    const auto before = ports_->Written().size();
    const auto purges = ports_->Purges();
    EXPECT_FALSE(Transact(0, 0, 0));
    EXPECT_EQ(ports_->Written().size(), before);
    EXPECT_EQ(ports_->Purges(), purges);
}

TEST_F(TransactTest, PurgesOnceAndTakesTheReply) {
    const auto purges = ports_->Purges();
    model_.SetVersion(0x0207);
    ASSERT_TRUE(Transact(19, 0, 0));
    // A success needs a single attempt: one purge and, below, one frame sent.
    EXPECT_EQ(ports_->Purges(), purges + 1);
    // The reply carries 0x0207 low byte first, starting at index 1.
    EXPECT_EQ(Link().LastReply[1], 0x07);
    EXPECT_EQ(Link().LastReply[2], 0x02);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], BuildRequest(19, 0, 0));
}

// What each fault of the recorder's answer does to one transaction.
TEST_F(TransactTest, FaultyAnswers) {
    const struct {
        FaultKind kind;
        bool succeeds;
    } cases[] = {
        {FaultKind::BadEcho, true},       // the echo is never compared
        {FaultKind::ShortEcho, false},    // ten echo bytes are too few
        {FaultKind::WrongMarker, false},  // checksum fine, marker not 0x55
        {FaultKind::BadChecksum, false},  // marker fine, checksum one off
        {FaultKind::LateReply, false},
        {FaultKind::NoReply, false},
        {FaultKind::Silent, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        model_.Faults().Clear();
        // The model has counted the requests of earlier rows, so the fault is aimed at the next
        // one; the request after it is answered normally.
        model_.Faults().Add(Fault::OnRequest(c.kind, model_.Requests() + 1));
        EXPECT_EQ(Transact(0, 0, 0), c.succeeds);
        // The next transaction is clean again: nothing of the fault is left on the line.
        EXPECT_TRUE(Transact(0, 0, 0));
    }
}

// A recorder that stops answering while its port stays open is lost after a
// run of transactions without a valid answer, as one whose port hung up: the
// port is given up and nothing more goes on the line. An answer between them
// starts the run afresh, and a search's probes never lose a link.
TEST_F(TransactTest, ARunOfUnansweredTransactionsLosesTheLink) {
    for (const FaultKind kind : {FaultKind::Silent, FaultKind::NoReply, FaultKind::BadChecksum}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ResetLink();
        if (!CurrentSerialPort().IsOpen()) {
            ASSERT_TRUE(PortOpen(1, 38400, true, false));
        }
        Link().LinkOpen = true;
        int told = 0;
        Link().LineLost = [&] { ++told; };
        const auto unanswered = [&](int count) {
            model_.Faults().Clear();
            model_.Faults().Add(Fault::Always(kind));
            for (int i = 0; i < count; ++i) EXPECT_FALSE(Transact(0, 0, 0));
        };
        unanswered(kUnansweredLinkLost - 1);
        model_.Faults().Clear();
        EXPECT_TRUE(Transact(0, 0, 0));
        unanswered(kUnansweredLinkLost - 1);
        EXPECT_TRUE(Link().LinkOpen);
        EXPECT_EQ(told, 0);

        unanswered(1);
        EXPECT_FALSE(Link().LinkOpen);
        EXPECT_TRUE(Link().LinkLost);
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(CurrentSerialPort().IsOpen());
        model_.Faults().Clear();
        const auto sent = ports_->Written().size();
        EXPECT_FALSE(Transact(0, 0, 0));
        EXPECT_EQ(ports_->Written().size(), sent);
    }
    ResetLink();
    ASSERT_TRUE(PortOpen(1, 38400, true, false));
    Link().LinkOpen = Link().SearchActive = true;
    model_.Faults().Add(Fault::Always(FaultKind::Silent));
    for (int i = 0; i < 3 * kUnansweredLinkLost; ++i) EXPECT_FALSE(Transact(0, 0, 0));
    EXPECT_TRUE(Link().LinkOpen);
    EXPECT_FALSE(Link().LinkLost);
}

TEST_F(TransactTest, ReportsEachAttemptWhileSearching) {
    std::vector<int> attempts;
    Link().ShowSearchAttempt = [&](int n) { attempts.push_back(n); };
    ASSERT_TRUE(Transact(0, 0, 0));
    EXPECT_TRUE(attempts.empty());
    Link().SearchActive = true;
    model_.Faults().Add(Fault::Always(FaultKind::Silent));
    EXPECT_FALSE(Transact(0, 0, 0));
    // The braces make a list holding the value 1, so exactly one attempt is reported, numbered
    // from 1.
    EXPECT_EQ(attempts, std::vector<int>{1});
}

class PortLayerTest : public SimulatedLink {};

TEST_F(PortLayerTest, OpensWithTheRecordersLineAndTimeouts) {
    EXPECT_TRUE(ports_->Dtr());
    EXPECT_FALSE(ports_->Rts());
    EXPECT_EQ(ports_->Baud(), 38400);
    // The multiplier is milliseconds per byte asked for: eleven bytes at 38400 baud may take 200 +
    // 11 × 2 = 222 ms. It grows as the rate falls and is still 1 at the fastest rates.
    const struct {
        int baud, multiplier;
    } cases[] = {{38400, 2}, {9600, 5}, {115200, 1}, {110, 364}, {256000, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(TimeoutsForBaud(c.baud).TotalMultiplier, c.multiplier) << c.baud;
        EXPECT_EQ(TimeoutsForBaud(c.baud).Interval, 200);
        EXPECT_EQ(TimeoutsForBaud(c.baud).TotalConstant, 200);
    }
}

TEST_F(PortLayerTest, RefusesASecondOpenAndUnknownRates) {
    // With a recorder on port 2, the refusal below can only come from port 1 being open already.
    ports_->Attach(2, &model_);
    EXPECT_FALSE(PortOpen(2, 38400, true, false));
    EXPECT_EQ(ports_->OpenNumber(), 1);
    PortClose();
    EXPECT_FALSE(PortOpen(2, 12345, true, false));
    EXPECT_FALSE(ports_->IsOpen());
    EXPECT_FALSE(PortOpen(0, 38400, true, false));
    EXPECT_TRUE(PortOpen(2, 9600, false, true));
    EXPECT_EQ(ports_->Timeouts().TotalMultiplier, 5);
    EXPECT_FALSE(ports_->Dtr());
    EXPECT_TRUE(ports_->Rts());
}

TEST_F(PortLayerTest, EmptyTransfersNeedNoPort) {
    PortClose();
    std::uint8_t byte = 0;
    EXPECT_TRUE(PortRead(&byte, 0));
    EXPECT_TRUE(PortWrite(&byte, 0));
    EXPECT_FALSE(PortRead(&byte, 1));
    EXPECT_FALSE(PortWrite(&byte, 1));
}

TEST_F(PortLayerTest, OpeningPausesTwiceAndAMissingPortFails) {
    std::vector<int> pauses;
    InstallDelay([&](int ms) { pauses.push_back(ms); });
    PortClose();
    // Nothing is attached to port 9, and the failure comes before either pause.
    EXPECT_FALSE(PortOpen(9, 38400, true, false));
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(PortOpen(1, 38400, true, false));
    EXPECT_EQ(pauses, (std::vector<int>{100, 100}));
}

// The in-process port, with its device answering for its modem lines or not.
class ModemLinesAnswer final : public SerialPort {
public:
    ModemLinesAnswer(sim::SimulatedPorts& ports, bool hasModemLines) : ports_(ports), has_(hasModemLines) {}
    bool Open(int number, int baud, const ReadTimeouts& timeouts) override { return ports_.Open(number, baud, timeouts); }
    void Close() override { ports_.Close(); }
    bool IsOpen() const override { return ports_.IsOpen(); }
    void Purge() override { ports_.Purge(); }
    void SetModemLines(bool dtr, bool rts) override { ports_.SetModemLines(dtr, rts); }
    bool Read(std::uint8_t* buffer, std::size_t count) override { return ports_.Read(buffer, count); }
    bool Write(const std::uint8_t* buffer, std::size_t count) override { return ports_.Write(buffer, count); }
    bool HasModemLines() const override { return has_; }

private:
    sim::SimulatedPorts& ports_;
    bool has_;
};

// The settling pauses are for a device with modem lines; one without them
// (a pseudo-terminal) opens at once. Either way DTR and RTS are asked for, and
// the recorder answers the first frame.
TEST(PortOpenTest, PausesOnlyForADeviceWithModemLines) {
    const struct {
        bool hasModemLines;
        std::vector<int> pauses;
    } cases[] = {{true, {PortSettleMs, PortSettleMs}}, {false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hasModemLines);
        ResetLink();
        sim::RecorderModel model;
        sim::SimulatedPorts ports;
        ports.Attach(1, &model);
        InstallSerialPort(std::make_unique<ModemLinesAnswer>(ports, c.hasModemLines));
        std::vector<int> pauses;
        InstallDelay([&](int ms) { pauses.push_back(ms); });
        ASSERT_TRUE(PortOpen(1, 38400, true, false));
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_TRUE(ports.Dtr());
        EXPECT_FALSE(ports.Rts());
        Link().LinkOpen = true;
        EXPECT_TRUE(Transact(0, 0, 0));
        InstallSerialPort(nullptr);
        InstallDelay(nullptr);
    }
    ResetLink();
}

}  // namespace
}  // namespace kbln
