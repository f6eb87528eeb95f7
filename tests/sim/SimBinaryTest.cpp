// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04-sim as people start it: a process, its options and its port registration.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "link/COM_PORT.h"
#include "link/Commands.h"
#include "link/LinkFrame.h"
#include "link/Pribor_Fun.h"
#include "sim/SimProcess.h"
#include "support/TempFolder.h"

namespace kbln::sim {
namespace {

namespace fs = std::filesystem;
// The tests also spell this number out in "COM8" and "--com 8", so change them together.
constexpr int kCom = 8;

class SimBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* binary = std::getenv("KBLN04_SIM");
        ASSERT_NE(binary, nullptr) << "KBLN04_SIM names the simulator to test";
        binary_ = binary;
        ::setenv("KBLN04_PORT_DIR", dir_.c_str(), 1);
        InstallDelay([](int) {});
        ResetLink();
    }
    void TearDown() override {
        Disconnect();
        InstallDelay(nullptr);
        ::unsetenv("KBLN04_PORT_DIR");
    }
    std::unique_ptr<SimProcess> Start(const std::vector<std::string>& args) {
        auto simulator = std::make_unique<SimProcess>(binary_, dir_);
        std::string error;
        EXPECT_TRUE(simulator->Start(kCom, args, error)) << error;
        return simulator;
    }
    bool Connect() {
        Link().LinkOpen = PortOpen(kCom, 38400, true, false);
        return Link().LinkOpen;
    }
    void Disconnect() {
        PortClose();
        Link().LinkOpen = false;
    }
    int RunAndWait(const std::string& args) {
        const int status = std::system((binary_ + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A run to its end: the exit code and what it wrote on stderr.
    struct Ended {
        int code;
        std::string err;
    };
    Ended RunToTheEnd(const std::string& args) {
        const std::string errors = Path("stderr.txt");
        const int status = std::system((binary_ + " " + args + " >/dev/null 2>" + errors).c_str());
        std::ifstream in(errors);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove(errors);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    }
    std::string Path(const char* name) const { return dir_ + "/" + name; }

    std::string binary_;
    test::TempFolder folder_;  // the port folder
    // Initialised from folder_, so it has to stay declared after it.
    std::string dir_ = folder_.Path().string();
};

TEST_F(SimBinaryTest, ExitCodesOfTheCommandLine) {
    EXPECT_EQ(RunAndWait("--help"), 0);
    // Each of these must be refused as a command line. The pair --blank and --settings is such a
    // case: x.krn does not exist, yet the code is 2 and not the 1 of a missing file.
    const char* bad[] = {"--com 0",  "--com",        "--firmware 103",          "--firmware 01G3", "--version 0102",
                         "--pace x", "--fault melt", "--blank --settings x.krn", "--frobnicate"};
    for (const char* args : bad) EXPECT_EQ(RunAndWait(args), 2) << args;
    EXPECT_EQ(RunAndWait("--settings " + Path("missing.krn")), 1);
}

TEST_F(SimBinaryTest, RegistersItsPortAndRemovesItAtTheEnd) {
    auto simulator = Start({});
    const fs::path entry = Path("COM8");
    ASSERT_TRUE(fs::is_symlink(entry));
    EXPECT_EQ(fs::read_symlink(entry).string().rfind("/dev/pts/", 0), 0u);
    EXPECT_EQ(simulator->Stop(), 0);
    // symlink_status looks at the link itself; a plain exists would follow it and also report a
    // dangling leftover as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
}

// Refused with the reason: who holds the port.
TEST_F(SimBinaryTest, RefusesAPortThatIsTaken) {
    {
        auto first = Start({});
        const fs::path registered = fs::read_symlink(Path("COM8"));
        const Ended second = RunToTheEnd("--com 8");
        EXPECT_EQ(second.code, 1);
        EXPECT_EQ(second.err, "kbln04-sim: " + Path("COM8") + " is taken by another simulator\n");
        EXPECT_EQ(fs::read_symlink(Path("COM8")), registered);  // the first keeps its registration
    }
    // A link the user made to a device is a port of theirs.
    fs::create_symlink("/dev/null", Path("COM8"));
    const Ended refused = RunToTheEnd("--com 8");
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "kbln04-sim: " + Path("COM8") + " is taken by another port\n");
    EXPECT_EQ(fs::read_symlink(Path("COM8")), "/dev/null");
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("COM8.lock")))) << "the refused one leaves nothing behind";
}

// An entry that leads elsewhere by the simulator's end (made over its own
// meanwhile, by the user or another simulator) is not the simulator's to
// remove; its own lock goes all the same.
TEST_F(SimBinaryTest, LeavesAnEntryThatNoLongerLeadsToItsPort) {
    auto simulator = Start({});
    ASSERT_TRUE(fs::is_symlink(Path("COM8")));
    fs::remove(Path("COM8"));
    fs::create_symlink("/dev/null", Path("COM8"));
    EXPECT_EQ(simulator->Stop(), 0);
    ASSERT_TRUE(fs::is_symlink(Path("COM8"))) << "removed at the end";
    EXPECT_EQ(fs::read_symlink(Path("COM8")), "/dev/null");
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("COM8.lock"))));
}

// A killed simulator leaves its registration behind, and the number of its
// pseudo-terminal goes to whoever opens one next: the next simulator on
// its COM takes the entry over all the same.
TEST_F(SimBinaryTest, ReplacesTheRegistrationOfAKilledSimulator) {
    auto killed = Start({});
    killed->Kill();
    ASSERT_TRUE(fs::is_symlink(Path("COM8")));
    const int other = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);  // a pseudo-terminal of someone else's
    ASSERT_GE(other, 0);
    ASSERT_EQ(::grantpt(other), 0);
    ASSERT_EQ(::unlockpt(other), 0);
    // ptsname returns a buffer that a later call may overwrite, so the name is copied.
    const std::string othersDevice = ::ptsname(other);
    // Pointing the entry at the other terminal by hand gives the reused number at once, without
    // relying on which one the system hands out.
    fs::remove(Path("COM8"));
    fs::create_symlink(othersDevice, Path("COM8"));

    auto next = Start({"--firmware", "0102"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // An entry was there before the start, so its presence proves nothing; only a changed target
    // shows that the new simulator has registered.
    while (fs::read_symlink(Path("COM8")) == othersDevice && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(fs::read_symlink(Path("COM8")), othersDevice);
    ASSERT_TRUE(Connect());
    std::uint16_t version = 0;
    ASSERT_TRUE(ReadVersion(version));
    EXPECT_EQ(version, 0x0102) << "the new simulator answers on COM8";
    Disconnect();
    EXPECT_EQ(next->Stop(), 0);
    ::close(other);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("COM8"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("COM8.lock"))));
}

// The recorder's clock runs from the computer's time, unless the simulator
// starts erased or from a state that has a clock of its own.
TEST_F(SimBinaryTest, TheClockStartsAtTheComputersTimeUnlessBlankOrAStateGivesOne) {
    const std::string state = Path("recorder.state");
    constexpr DateTime kSaved{2030, 6, 15, 12, 0, 0};
    {
        auto simulator = Start({"--blank", "--state", state});
        ASSERT_TRUE(Connect());
        std::array<std::uint8_t, 8> record{};
        ASSERT_TRUE(ReadBlock8(MemSpace::Clock, 0, record));
        EXPECT_EQ(record[0] & 0x80, 0x80) << "erased, the clock stands";
        // WriteClock sends the computer's time, so replacing that source puts kSaved into the
        // recorder. It must be taken out again before the cases below call PcNow.
        InstallPcClock([&] { return kSaved; });
        EXPECT_TRUE(WriteClock(MemSpace::Clock, 0));
        InstallPcClock(nullptr);
        Disconnect();
        // The last case loads this state, so the run has to end cleanly before it.
        EXPECT_EQ(simulator->Stop(), 0);
    }
    struct Case {
        std::vector<std::string> args;
        DateTime expected;
    } cases[] = {
        {{}, PcNow()},
        {{"--speed", "60"}, PcNow()},
        {{"--state", Path("fresh.state")}, PcNow()},  // a state not kept yet has no clock
        {{"--state", state}, kSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no options" : c.args.front() + " " + c.args.back());
        auto simulator = Start(c.args);
        ASSERT_TRUE(Connect());
        DateTime read{};
        ASSERT_TRUE(ReadClock(MemSpace::Clock, 0, read)) << "the clock runs";
        // The expected times are fixed when the table is built, so time spent on earlier cases
        // counts in the offset. Up to 599 seconds ahead passes; a clock behind the expected time
        // fails.
        const long long off = SecondsBetween(c.expected, read);
        EXPECT_TRUE(off >= 0 && off < 600) << FormatDateTime(read) << " against " << FormatDateTime(c.expected);
        Disconnect();
        simulator->Stop();
    }
}

TEST_F(SimBinaryTest, AnswersWithTheVersionItIsGiven) {
    auto simulator = Start({"--firmware", "0102"});
    ASSERT_TRUE(Connect());
    std::uint16_t version = 0;
    ASSERT_TRUE(ReadVersion(version));
    EXPECT_EQ(version, 0x0102);
}

TEST_F(SimBinaryTest, ASilentPortOpensButNeverAnswers) {
    auto simulator = Start({"--silent"});
    ASSERT_TRUE(Connect());
    std::uint16_t version = 0;
    // Opening the port succeeds without an answering recorder, so only a read tells the two apart.
    EXPECT_FALSE(ReadVersion(version));
}

TEST_F(SimBinaryTest, KeepsItsMemoryBetweenRuns) {
    const std::string state = Path("recorder.state");
    {
        auto simulator = Start({"--blank", "--state", state});
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(WriteDword(MemSpace::Settings, 100, 0x0BADF00D));
        Disconnect();
        EXPECT_EQ(simulator->Stop(), 0);
    }
    // Started without --blank, so the value can come only from the state file.
    auto simulator = Start({"--state", state});
    ASSERT_TRUE(Connect());
    std::int32_t value = 0;
    ASSERT_TRUE(ReadDword(MemSpace::Settings, 100, value));
    EXPECT_EQ(value, 0x0BADF00D);
}

TEST_F(SimBinaryTest, StartsFromASettingsFileAndTracesFrames) {
    std::vector<char> file(4938);
    // Neighbouring bytes differ by 7, so a file loaded at a shifted address would show.
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // simulator opens it.
    std::ofstream(Path("crane.krn"), std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    auto simulator = Start({"--settings", Path("crane.krn"), "--trace", Path("trace.txt")});
    ASSERT_TRUE(Connect());
    std::array<std::uint8_t, 8> block{};
    // The block covers 4932 to 4939 and the file ends at 4937, which leaves six bytes to compare
    // and two erased ones.
    ASSERT_TRUE(ReadBlock8(MemSpace::Settings, 4932, block));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(block[i], static_cast<std::uint8_t>(file[4932 + i]));
    EXPECT_EQ(block[6], 0xFF);  // past the file the area stays erased
    Disconnect();
    simulator->Stop();
    std::ifstream trace(Path("trace.txt"));
    const std::string text((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
    // Code 12 comes first, and address 4932, 0x1344, stands low byte first as 44 13. The text
    // stops at the marker and leaves out the checksum byte.
    EXPECT_NE(text.find("> 0C 00 00 00 00 00 00 44 13 AA"), std::string::npos) << text;
}

// The simulator's side of a raw line, read as the bytes come: when the
// first byte of each frame became readable.
class RawLine {
public:
    using Clock = std::chrono::steady_clock;
    explicit RawLine(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        termios t{};
        if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return;
        ::cfmakeraw(&t);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    ~RawLine() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Write(const LinkFrame& frame) const {
        return ::write(fd_, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
    }
    // A whole frame; `first` is when its first byte was there. False when
    // the simulator fell silent for a second.
    bool Read(LinkFrame& frame, Clock::time_point& first) const {
        for (std::size_t got = 0; got < frame.size();) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 1000) != 1) return false;
            const ssize_t n = ::read(fd_, frame.data() + got, frame.size() - got);
            if (n <= 0) return false;
            if (got == 0) first = Clock::now();
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

// A paced simulator stands in for the wire: however late the machine lets
// it answer, never sooner than the line could. The echo comes no earlier
// than the 11 byte times of the request after it was written, the reply no
// earlier than the 11 byte times after those (a byte: a start bit, eight
// data bits and two stop bits).
TEST_F(SimBinaryTest, APacedLineNeverAnswersSoonerThanTheWireWould) {
    struct Case {
        int baud, exchanges;
    };
    for (const Case c : {Case{1200, 3}, Case{38400, 40}}) {
        SCOPED_TRACE(c.baud);
        auto simulator = Start({"--pace", std::to_string(c.baud)});
        const RawLine line(Path("COM8"));
        const auto frameTime = std::chrono::duration<double>(11.0 * FrameSize / c.baud);
        for (int i = 0; i < c.exchanges; ++i) {
            const LinkFrame request = BuildRequest(Cmd::ReadSettings, static_cast<std::uint16_t>(8 * i), 0);
            const auto written = RawLine::Clock::now();
            ASSERT_TRUE(line.Write(request));
            LinkFrame echo{}, reply{};
            RawLine::Clock::time_point echoed, replied;
            ASSERT_TRUE(line.Read(echo, echoed) && line.Read(reply, replied)) << "exchange " << i;
            EXPECT_EQ(echo, request);
            EXPECT_TRUE(IsSealed(reply, ReplyMarker));
            EXPECT_GE(echoed - written, frameTime) << "the echo of exchange " << i << " came too soon";
            EXPECT_GE(replied - written, 2 * frameTime) << "the reply of exchange " << i << " came too soon";
        }
    }
}

}  // namespace
}  // namespace kbln::sim
