// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl at paths that are not regular files, and with a stdout that takes
// nothing: a FIFO or a device is never read as a file, a device node or FIFO
// at the target is written in place and stays, a folder or a socket is
// refused, and a write that fails on stdout fails the command.

#include <cerrno>
#include <cstring>

#include "CtlTestSupport.h"
#include "settings/Layout.h"
#include "support/SpecialFiles.h"
#include "support/Temporaries.h"

namespace kbln::test {
namespace {

using namespace std::chrono_literals;
constexpr int kCom = 6;
// A program that waited for a FIFO's writer would never end; one that
// refuses the FIFO ends within a few milliseconds.
constexpr auto kNoWaiting = 1000ms;
const std::string kWriteError = "kbln04ctl: write error: No space left on device\n";

class CtlSpecialFilesTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        Bytes other = ReadBytes(DemoPath());
        ASSERT_EQ(other.size(), 4938u);
        WriteBytes(Path("a.krn"), other);
        other[SettingsAddr::SupplyVolts + 2] ^= 0x10;
        WriteBytes(Path("b.krn"), other);
        WriteBytes(Path("d.nkp"), Bytes(StorageAddr::StorageSize, 0xFF));
    }
    std::string Fifo(const std::string& name) {
        const std::string path = Path(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
        return path;
    }
    std::unique_ptr<sim::SimProcess> StartRecorder() {
        return StartSim(kCom, {"--settings", Path("a.krn")});
    }
};

// Every command that writes to stdout, and the help texts.
TEST_F(CtlSpecialFilesTest, AStdoutThatTakesNothingFailsEveryCommand) {
    const std::vector<std::string> commands[] = {
        {"--help"},
        {"check", "--help"},
        {"show", Path("a.krn")},
        {"show", "--json", Path("a.krn")},
        {"diff", Path("a.krn"), Path("b.krn")},
        {"check", Path("a.krn")},
        {"check", "--json", Path("a.krn")},
        {"report", Path("a.krn")},
        {"report", Path("a.krn"), "--dump", Path("d.nkp")},
        {"log", Path("d.nkp")},
        {"stats", Path("d.nkp")},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command.back());
        const CtlResult r = Wait(Spawn(command, "/dev/full"));
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.ends_with(kWriteError)) << r.err;
    }
}

// live stops at the first line that does not arrive, even without a count.
TEST_F(CtlSpecialFilesTest, TheRecorderCommandsFailOnAStdoutThatTakesNothing) {
    auto recorder = StartRecorder();
    const std::vector<std::string> commands[] = {
        {"find"},
        {"live", "--count", "3"},
        {"live", "--json", "--count", "3"},
        {"live"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.size() == 1 ? command[0] : command[0] + " " + command[1]);
        const CtlResult r = WaitAtMost(Spawn(command, "/dev/full"), 20s);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.ends_with(kWriteError)) << r.err;
    }
}

TEST_F(CtlSpecialFilesTest, AFifoOrADeviceIsNotReadAsAFile) {
    const std::string krn = Fifo("f.krn"), nkp = Fifo("f.nkp");
    const struct {
        std::vector<std::string> args;
        std::string refused;
        int code;
    } cases[] = {
        {{"check", krn}, krn, 2},
        {{"show", krn}, krn, 1},
        {{"show", "/dev/zero"}, "/dev/zero", 1},
        {{"diff", krn, Path("a.krn")}, krn, 2},
        {{"diff", Path("a.krn"), krn}, krn, 2},
        {{"report", krn}, krn, 1},
        {{"report", Path("a.krn"), "--dump", nkp}, nkp, 1},
        {{"log", nkp}, nkp, 1},
        {{"stats", nkp}, nkp, 1},
        {{"write-settings", krn}, krn, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const CtlResult r = WaitAtMost(Spawn(c.args), kNoWaiting);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.refused + " is not a regular file"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CtlSpecialFilesTest, AFifoAtTheTargetIsWrittenInPlace) {
    auto recorder = StartRecorder();
    const struct {
        std::vector<std::string> args;
        std::string target;
        std::size_t size;  // 0: a page of any length
    } cases[] = {
        {{"report", Path("a.krn"), "-o", Path("report.html")}, Path("report.html"), 0},
        {{"read-settings", Path("read.krn")}, Path("read.krn"), 4938},
        {{"dump", Path("dump.nkp")}, Path("dump.nkp"), StorageAddr::StorageSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Fifo(c.target.substr(folder_.Path().string().size() + 1));
        FifoReader reader(c.target);
        const CtlResult r = Run(c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        const Bytes got = reader.Bytes();
        if (c.size != 0) {
            EXPECT_EQ(got.size(), c.size);
        } else {
            EXPECT_EQ(std::string(got.begin(), got.begin() + std::min<std::size_t>(got.size(), 15)), "<!DOCTYPE html>");
        }
        EXPECT_TRUE(std::filesystem::is_fifo(c.target));
        EXPECT_TRUE(TemporariesBeside(c.target).empty());
    }
}

// The nodes lie in the test's folder, with the numbers of /dev/null.
TEST_F(CtlSpecialFilesTest, ADeviceNodeAtTheTargetIsWrittenInPlaceAndKept) {
    if (!IsRoot()) GTEST_SKIP() << "making a device node (mknod) needs root";
    auto recorder = StartRecorder();
    const struct {
        std::vector<std::string> args;
        std::string node;
    } cases[] = {
        {{"report", Path("a.krn"), "-o", Path("report.html")}, Path("report.html")},
        {{"read-settings", Path("read.krn")}, Path("read.krn")},
        {{"dump", Path("dump.nkp")}, Path("dump.nkp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ASSERT_TRUE(MakeMemoryDevice(c.node, kNullMinor)) << std::strerror(errno);
        const CtlResult r = Run(c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(IsMemoryDevice(c.node, kNullMinor));
        EXPECT_TRUE(TemporariesBeside(c.node).empty());
    }
}

// The system's /dev/full only where it cannot be harmed: a user may not
// replace it. Root gets a node of its own.
TEST_F(CtlSpecialFilesTest, AFullDeviceAtTheTargetFailsAndIsKept) {
    const std::string full = IsRoot() ? Path("full") : "/dev/full";
    if (IsRoot()) {
        ASSERT_TRUE(MakeMemoryDevice(full, kFullMinor)) << std::strerror(errno);
    }
    const CtlResult r = Run({"report", Path("a.krn"), "-o", full});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "kbln04ctl: " + full + ": No space left on device\n");
    EXPECT_TRUE(IsMemoryDevice(full, kFullMinor));
}

// Refused before the recorder is asked anything.
TEST_F(CtlSpecialFilesTest, AFolderOrASocketAtTheTargetIsRefused) {
    std::filesystem::create_directory(Path("folder.krn"));
    const BoundSocket socket(Path("socket.krn"));
    ASSERT_TRUE(socket.Bound()) << std::strerror(errno);
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"report", Path("a.krn"), "-o", Path("folder.krn")}, Path("folder.krn") + ": Is a directory"},
        {{"read-settings", Path("folder.krn")}, Path("folder.krn") + ": Is a directory"},
        {{"report", Path("a.krn"), "-o", Path("socket.krn")},
         Path("socket.krn") + " is neither a regular file nor a character device or FIFO"},
        {{"read-settings", Path("socket.krn")},
         Path("socket.krn") + " is neither a regular file nor a character device or FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const CtlResult r = Run(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "kbln04ctl: " + c.error + "\n");
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder.krn")));
    EXPECT_TRUE(std::filesystem::is_socket(Path("socket.krn")));
}

}  // namespace
}  // namespace kbln::test
