// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C (SIGINT) and SIGTERM end kbln04ctl by their signal, so that a shell
// says 130 and 143 and a script that runs it stops too: at once while
// nothing is under way, else once the command has undone what it must (the
// port closed, the readout ended, no partial file left, an older file kept).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "CtlTestSupport.h"

namespace kbln::test {
namespace {

using namespace std::chrono_literals;

constexpr int kCom = 4;
constexpr int kSilentPorts = 6;

class CtlInterruptTest : public CtlTest {
protected:
    // Sends `signal` to `ctl` once `ready` holds (or after 20 s), and waits for its end.
    CtlResult Interrupt(pid_t ctl, int signal, const std::function<bool()>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!ready() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        ::kill(ctl, signal);
        return WaitAtMost(ctl, 20s);
    }
    bool HasBytes(const std::string& path) const {
        struct stat s{};
        return ::stat(path.c_str(), &s) == 0 && s.st_size > 0;
    }
    std::size_t OutputLines() const { return Lines(Text(Path("ctl.out"))).size(); }
    static std::string Text(const std::string& path) {
        const Bytes bytes = ReadBytes(path);
        return {bytes.begin(), bytes.end()};
    }
};

// A paced read takes seconds: it stops between two requests, and the file it
// was making under a temporary name goes, while the older one stays whole.
TEST_F(CtlInterruptTest, AnInterruptedReadLeavesTheOlderFileAsItWas) {
    auto recorder = StartSim(kCom, {"--pace", "38400"});
    const Bytes older(100, 0xAB);
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(status);
        WriteBytes(Path("crane.krn"), older);
        const CtlResult r = Interrupt(Spawn({"read-settings", "--port", std::to_string(kCom), Path("crane")}), signal,
                                      [] { std::this_thread::sleep_for(1500ms); return true; });
        EXPECT_EQ(r.ShellStatus(), status) << r.err;
        EXPECT_TRUE(r.err.ends_with("kbln04ctl: interrupted\n")) << r.err;
        EXPECT_EQ(ReadBytes(Path("crane.krn")), older);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"crane.krn"});
    }
}

// The search takes its time on ports that do not answer: read-settings,
// which holds its new file meanwhile, gives up at the next port.
TEST_F(CtlInterruptTest, AnInterruptedSearchGoesNoFurther) {
    std::vector<std::unique_ptr<sim::SimProcess>> silent;
    for (int com = 1; com <= kSilentPorts; ++com)
        silent.push_back(StartSim(com, {"--silent", "--trace", Path("recorder." + std::to_string(com) + ".trace")}));
    const std::string firstTrace = Path("recorder.1.trace"), lastTrace = Path("recorder.6.trace");
    const CtlResult r = Interrupt(Spawn({"read-settings", Path("crane")}), SIGINT, [&] { return HasBytes(firstTrace); });
    EXPECT_EQ(r.ShellStatus(), 130) << r.err;
    EXPECT_EQ(r.err, "kbln04ctl: interrupted\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
    for (auto& s : silent) s->Stop();
    EXPECT_FALSE(HasBytes(lastTrace)) << "the search went on to COM" << kSilentPorts;
}

// Where nothing is under way the signal ends the program as it comes: a
// command waiting for its standard input, a search that holds nothing.
TEST_F(CtlInterruptTest, WhileNothingIsUnderWayTheSignalEndsItAtOnce) {
    auto silent = StartSim(1, {"--silent", "--trace", Path("recorder.trace")});
    const std::string fifo = Path("input");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR);  // so that the program's read waits, never ends
    ASSERT_GE(writer, 0);
    input_ = fifo;
    const CtlResult show = Interrupt(Spawn({"show", "-"}), SIGTERM, [] { std::this_thread::sleep_for(300ms); return true; });
    input_.clear();
    ::close(writer);
    EXPECT_EQ(show.ShellStatus(), 143) << show.err;
    EXPECT_EQ(show.err, "");
    const CtlResult find = Interrupt(Spawn({"find"}), SIGINT, [&] { return HasBytes(Path("recorder.trace")); });
    EXPECT_EQ(find.ShellStatus(), 130) << find.err;
    EXPECT_TRUE(find.err.starts_with("Проверка наличия COM1\n COM1 открыт\n")) << find.err;
    EXPECT_EQ(find.out, "");
}

// A job that a script puts in the background is not to be interrupted by the
// script's Ctrl+C: a signal ignored when the program starts stays ignored.
TEST_F(CtlInterruptTest, ASignalIgnoredAtTheStartStaysIgnored) {
    auto recorder = StartSim(kCom, {});
    struct sigaction ignore{}, before{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &before);
    const pid_t ctl = Spawn({"live", "--port", std::to_string(kCom), "--count", "4"});
    sigaction(SIGINT, &before, nullptr);
    const CtlResult r = Interrupt(ctl, SIGINT, [&] { return OutputLines() >= 1; });
    EXPECT_EQ(r.ShellStatus(), 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 4u);
}

}  // namespace
}  // namespace kbln::test
