// SPDX-License-Identifier: GPL-3.0-or-later
// The real POSIX port against a simulated recorder on a pseudo-terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <thread>
#include <vector>

#include "link/COM_PORT.h"
#include "link/Commands.h"
#include "link/PortNames.h"
#include "link/PosixSerialPort.h"
#include "link/Pribor_Fun.h"
#include "sim/PtyServer.h"
#include "support/Elapsed.h"
#include "support/TempFolder.h"

namespace kbln {
namespace {

namespace fs = std::filesystem;
using sim::Fault;
using sim::FaultKind;
using test::Clock;
using test::MsSince;

constexpr int kCom = 4;

class PosixPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("KBLN04_PORT_DIR", dir_.c_str(), 1);
        InstallSerialPort(nullptr);
        InstallDelay([](int) {});
        ResetLink();
    }
    void TearDown() override {
        PortClose();
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        server_.reset();
        InstallDelay(nullptr);
        ResetLink();
        ::unsetenv("KBLN04_PORT_DIR");
    }
    // Faults are given before the recorder starts answering on its own thread.
    void StartRecorder() {
        server_ = std::make_unique<sim::PtyServer>(model_, sim::PtyOptions{kCom, 0, {}, {}});
        std::string error;
        ASSERT_TRUE(server_->Start(error)) << error;
        thread_ = std::thread([this] { server_->Run(stop_); });
    }
    void Connect() {
        ASSERT_TRUE(PortOpen(kCom, 38400, true, false));
        Link().LinkOpen = true;
    }
    void AddFaultAt(std::uint64_t request, FaultKind kind) {
        model_.Faults().Add(Fault::OnRequest(kind, request));
    }

    test::TempFolder folder_;  // the port folder
    std::string dir_ = folder_.Path().string();
    sim::RecorderModel model_;
    std::unique_ptr<sim::PtyServer> server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(PosixPortTest, ResolvesComNumbersInThePortFolderOnly) {
    EXPECT_EQ(ResolvePortPath(12), dir_ + "/COM12");
    EXPECT_FALSE(PortOpen(12, 38400, true, false));  // no such entry
    StartRecorder();
    EXPECT_EQ(fs::read_symlink(dir_ + "/COM4"), server_->DevicePath());
}

TEST_F(PosixPortTest, ExchangesFramesWithTheRecorder) {
    model_.SetVersion(0x0103);
    StartRecorder();
    Connect();
    std::uint16_t version = 0;
    ASSERT_TRUE(ReadVersion(version));
    EXPECT_EQ(version, 0x0103);
    ASSERT_TRUE(WriteDword(MemSpace::Settings, 4936, 0x11223344));
    std::int32_t back = 0;
    ASSERT_TRUE(ReadDword(MemSpace::Settings, 4936, back));
    EXPECT_EQ(back, 0x11223344);
}

// A pseudo-terminal answers ENOTTY for its modem lines: the port knows it
// has none and opens without the pauses that let a real adapter settle.
TEST_F(PosixPortTest, APseudoTerminalOpensWithoutTheSettlingPauses) {
    StartRecorder();
    std::vector<int> pauses;
    InstallDelay([&](int ms) { pauses.push_back(ms); });
    Connect();
    EXPECT_FALSE(CurrentSerialPort().HasModemLines());
    EXPECT_EQ(pauses, std::vector<int>{});
    EXPECT_TRUE(Transact(0, 0, 0));
}

// The exclusive mode belongs to the terminal, not to a descriptor: a
// pseudo-terminal keeps it after the last close, and then refuses the port to
// every user but root. Root passes by the mode, so ask the terminal itself.
bool TerminalIsExclusive(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY;
    int exclusive = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    EXPECT_TRUE(asked) << std::strerror(errno);
    return exclusive != 0;
}

TEST_F(PosixPortTest, OpeningIsExclusive) {
    StartRecorder();
    Connect();
    EXPECT_TRUE(TerminalIsExclusive(server_->DevicePath()));
    PosixSerialPort second;
    EXPECT_FALSE(second.OpenPath(dir_ + "/COM4", 38400, TimeoutsForBaud(38400)));
    EXPECT_TRUE(TerminalIsExclusive(server_->DevicePath())) << "a refused open gave up the holder's mode";
    PortClose();
    EXPECT_FALSE(TerminalIsExclusive(server_->DevicePath()));
    ASSERT_TRUE(second.OpenPath(dir_ + "/COM4", 38400, TimeoutsForBaud(38400)));
    second.Close();
    Connect();  // and for the next program after that
    EXPECT_TRUE(Transact(0, 0, 0));
}

// Each fault strikes one request; the request after it must go through again.
TEST_F(PosixPortTest, FaultyAnswersOverTheLine) {
    const struct {
        FaultKind kind;
        bool succeeds;
    } cases[] = {
        {FaultKind::BadEcho, true},     {FaultKind::ShortEcho, false}, {FaultKind::WrongMarker, false},
        {FaultKind::BadChecksum, false}, {FaultKind::NoReply, false},  {FaultKind::Silent, false},
    };
    std::uint64_t request = 1;
    for (const auto& c : cases) {
        AddFaultAt(request, c.kind);
        request += 2;
    }
    StartRecorder();
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(Transact(0, 0, 0), c.succeeds);
        EXPECT_TRUE(Transact(0, 0, 0));
    }
}

TEST_F(PosixPortTest, ASilentRecorderTimesOutWithinTheLimit) {
    model_.Faults().Add(Fault::Always(FaultKind::Silent));
    StartRecorder();
    Connect();
    const auto start = Clock::now();
    EXPECT_FALSE(Transact(0, 0, 0));
    // 200 ms + 11 bytes x 2 ms for the echo; well under a second in any case.
    EXPECT_GE(MsSince(start), 200.0);
    EXPECT_LT(MsSince(start), 1000.0);
}

// A line whose far end the test drives itself: a bare pseudo-terminal, registered as COM4.
class BareLine {
public:
    explicit BareLine(const std::string& portDir) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            fs::create_symlink(::ptsname(master_), fs::path(portDir) / ("COM" + std::to_string(kCom)));
    }
    ~BareLine() {
        if (master_ >= 0) ::close(master_);
    }
    // Sends `bytes` to the port at `when`, from a thread of its own.
    std::thread SendAt(Clock::time_point when, std::vector<std::uint8_t> bytes) const {
        return std::thread([this, when, bytes] {
            std::this_thread::sleep_until(when);
            EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        });
    }

private:
    int master_ = -1;
};

// A read of n bytes may take 200 + n x (40000 div baud + 1) ms in all. At 300
// baud an 11-byte read waits 200 + 11 x 134 = 1674 ms: a reply 100 ms before
// that is read, one 100 ms after is not. The margin is less than one byte's
// share, so a limit counted for one byte more or less fails as well.
TEST_F(PosixPortTest, AReadWaitsItsWholeLimitAndNoLonger) {
    constexpr int kBaud = 300;
    constexpr int kLimitMs = 200 + 11 * (40000 / kBaud + 1);
    const struct {
        int arrivesMs;
        bool read;
    } cases[] = {{kLimitMs - 100, true}, {kLimitMs + 100, false}};
    BareLine line(dir_);
    ASSERT_TRUE(PortOpen(kCom, kBaud, true, false));
    const std::vector<std::uint8_t> reply(FrameSize, 0x55);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrivesMs);
        PortPurge();
        std::uint8_t got[FrameSize] = {};
        const auto start = Clock::now();
        std::thread sender = line.SendAt(start + std::chrono::milliseconds(c.arrivesMs), reply);
        EXPECT_EQ(PortRead(got, FrameSize), c.read);
        sender.join();
        if (c.read) {
            EXPECT_EQ(std::vector<std::uint8_t>(got, got + FrameSize), reply);
        }
    }
}

// A reply that arrives with the echo is taken in the same call to the system
// as the echo; what came after it is still the purge's to drop, and a reply
// cut short still waits only its own time limit.
TEST_F(PosixPortTest, BytesThatCameWithAnEarlierReadAreReadThenPurged) {
    BareLine line(dir_);
    ASSERT_TRUE(PortOpen(kCom, 38400, true, false));
    std::vector<std::uint8_t> sent(2 * FrameSize + 3);
    std::iota(sent.begin(), sent.end(), std::uint8_t{1});
    line.SendAt(Clock::now(), sent).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // all of it in the port's input
    std::uint8_t echo[FrameSize] = {}, reply[FrameSize] = {};
    ASSERT_TRUE(PortRead(echo, FrameSize));
    const auto start = Clock::now();
    ASSERT_TRUE(PortRead(reply, FrameSize));
    EXPECT_LT(MsSince(start), 50.0);
    EXPECT_EQ(std::vector<std::uint8_t>(echo, echo + FrameSize),
              std::vector<std::uint8_t>(sent.begin(), sent.begin() + FrameSize));
    EXPECT_EQ(std::vector<std::uint8_t>(reply, reply + FrameSize),
              std::vector<std::uint8_t>(sent.begin() + FrameSize, sent.begin() + 2 * FrameSize));
    PortPurge();
    std::uint8_t stale = 0;
    EXPECT_FALSE(PortRead(&stale, 1)) << "a byte from before the purge: " << int{stale};

    // The echo and four bytes of the reply, then nothing: 200 ms after those four.
    line.SendAt(Clock::now(), std::vector<std::uint8_t>(FrameSize + 4, 0x55)).join();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(PortRead(echo, FrameSize));
    const auto cut = Clock::now();
    EXPECT_FALSE(PortRead(reply, FrameSize));
    EXPECT_GE(MsSince(cut), 195.0);
    EXPECT_LT(MsSince(cut), 400.0);
}

TEST_F(PosixPortTest, ALateReplyFails) {
    AddFaultAt(1, FaultKind::LateReply);
    StartRecorder();
    Connect();
    EXPECT_FALSE(Transact(0, 0, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the late reply lands
    EXPECT_TRUE(Transact(0, 0, 0));
}

TEST_F(PosixPortTest, AHungUpLineFailsAtOnce) {
    AddFaultAt(2, FaultKind::HangUp);
    StartRecorder();
    Connect();
    ASSERT_TRUE(Transact(0, 0, 0));
    EXPECT_FALSE(Transact(0, 0, 0));
    // The line is gone: every later read fails without waiting out its time limit.
    const auto start = Clock::now();
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Transact(0, 0, 0));
    EXPECT_LT(MsSince(start), 150.0);
}

TEST_F(PosixPortTest, BrokenRequestsGetNoAnswerAndAPartialFrameIsDropped) {
    StartRecorder();
    Connect();
    LinkFrame bad = BuildRequest(0, 0, 0);
    bad[10] = static_cast<std::uint8_t>(bad[10] + 1);
    ASSERT_TRUE(PortWrite(bad.data(), bad.size()));
    std::uint8_t answer[11];
    EXPECT_FALSE(PortRead(answer, 1));
    const std::uint8_t half[5] = {0x00, 0x01, 0x02, 0x03, 0x04};
    ASSERT_TRUE(PortWrite(half, sizeof half));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_TRUE(Transact(19, 0, 0));
}

}  // namespace
}  // namespace kbln
