// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows port on real lines: Wine's COM ports linked to simulated
// recorders on pseudo-terminals, which scripts/test-windows.sh starts and
// names in KBLN04_WINE_LINES before it runs the suites under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "link/COM_PORT.h"
#include "link/Commands.h"
#include "link/Pribor_Fun.h"
#include "link/Win32SerialPort.h"
#include "support/Elapsed.h"

namespace kbln {
namespace {

using test::Clock;
using test::MsSince;

// The lines the script lays out.
constexpr int kRecorderCom = 5;  // a recorder that answers
constexpr int kSilentCom = 6;    // a present port that never answers
constexpr int kHangUpCom = 7;    // a recorder that hangs up after its first answer
constexpr int kMissingCom = 200;

class Win32PortOnWine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("KBLN04_WINE_LINES")) GTEST_SKIP() << "no lines laid out: run scripts/test-windows.sh";
        InstallSerialPort(nullptr);
        ResetLink();
    }
    void TearDown() override {
        PortClose();
        ResetLink();
    }
    static void Connect(int com) {
        ASSERT_TRUE(PortOpen(com, 38400, true, false)) << CurrentSerialPort().OpenFailureReason();
        Link().LinkOpen = true;
    }
};

TEST_F(Win32PortOnWine, ExchangesFramesWithTheRecorder) {
    Connect(kRecorderCom);
    std::uint16_t version = 0;
    ASSERT_TRUE(ReadVersion(version));
    EXPECT_EQ(version, 0x0103);
    ASSERT_TRUE(WriteDword(MemSpace::Settings, 4936, 0x11223344));
    std::int32_t back = 0;
    ASSERT_TRUE(ReadDword(MemSpace::Settings, 4936, back));
    EXPECT_EQ(back, 0x11223344);
}

// Wine does not keep a COM port to its first holder as a Windows driver does
// (the share mode the port asks for, none, is checked over the test's own
// driver): what a line shows here is that a closed port is free again, for
// this program and the next.
TEST_F(Win32PortOnWine, AClosedPortOpensAgain) {
    Connect(kRecorderCom);
    PortClose();
    Win32SerialPort next;
    ASSERT_TRUE(next.Open(kRecorderCom, 38400, TimeoutsForBaud(38400))) << next.OpenFailureReason();
    next.Close();
    Connect(kRecorderCom);
    EXPECT_TRUE(Transact(0, 0, 0));
}

TEST_F(Win32PortOnWine, AMissingPortIsNamedWithTheSystemsReason) {
    EXPECT_FALSE(PortOpen(kMissingCom, 38400, true, false));
    const std::string reason = CurrentSerialPort().OpenFailureReason();
    EXPECT_EQ(reason.rfind("\\\\.\\COM200: ", 0), 0u) << reason;
    EXPECT_FALSE(CurrentSerialPort().IsOpen());
}

TEST_F(Win32PortOnWine, ASilentRecorderTimesOutWithinTheLimit) {
    Connect(kSilentCom);
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        EXPECT_FALSE(Transact(0, 0, 0));
        // 200 ms + 11 bytes x 2 ms for the echo; well under a second in any case.
        EXPECT_GE(MsSince(start), 200.0);
        EXPECT_LT(MsSince(start), 1000.0);
    }
}

TEST_F(Win32PortOnWine, AHungUpLineFailsWithoutHangingTheProgram) {
    Connect(kHangUpCom);
    ASSERT_TRUE(Transact(0, 0, 0));
    EXPECT_FALSE(Transact(0, 0, 0));
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Transact(0, 0, 0));
    EXPECT_LT(MsSince(start), 1000.0);
}

}  // namespace
}  // namespace kbln
