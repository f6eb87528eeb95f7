// SPDX-License-Identifier: GPL-3.0-or-later
// The transfers' progress bar: on a terminal the percentage and the time
// left, fitted to the terminal's width and wiped at the end; nothing at all
// when the output goes to a file.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "CtlTestSupport.h"

namespace kbln::test {
namespace {

constexpr int kCom = 6;
constexpr int kColumns = 72;

struct Transfer {
    const char* label;
    std::vector<std::string> args;
};

class CtlProgressTest : public CtlTest {
protected:
    std::vector<Transfer> Transfers() const {
        const std::string port = std::to_string(kCom);
        return {{"reading the storage", {"dump", "--port", port, Path("day.nkp")}},
                {"reading settings", {"read-settings", "--port", port, Path("read.krn")}},
                {"writing settings", {"write-settings", "--port", port, DemoPath()}}};
    }

    // Runs kbln04ctl with its stderr on a pseudo-terminal of kColumns
    // columns, stdout in a file; what the terminal received.
    std::string OnTerminal(const std::vector<std::string>& args, int& code) {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(::grantpt(master), 0);
        EXPECT_EQ(::unlockpt(master), 0);
        const winsize size{10, kColumns, 0, 0};
        ::ioctl(master, TIOCSWINSZ, &size);
        const std::string terminal = ::ptsname(master);
        // Held open here too, so the terminal does not hang up before the program has opened it.
        const int slave = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
        std::vector<std::string> argv{ctl_};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string env = "KBLN04_PORT_DIR=" + ports_;
        std::vector<char*> argp, envp{const_cast<char*>(env.c_str()), nullptr};
        for (auto& a : argv) argp.push_back(a.data());
        argp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, Path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, ctl_.c_str(), &actions, nullptr, argp.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        std::string received = Drain(master, pid, code);
        ::close(slave);
        ::close(master);
        return received;
    }

private:
    // Reads the terminal until the program has ended and said all it had to say.
    static std::string Drain(int master, pid_t pid, int& code) {
        std::string received;
        bool running = true;
        for (int quiet = 0; running || quiet < 3;) {
            pollfd p{master, POLLIN, 0};
            char buffer[4096];
            if (::poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
                quiet = n > 0 ? 0 : quiet + 1;
            } else {
                ++quiet;
            }
            int status = 0;
            if (running && ::waitpid(pid, &status, WNOHANG) == pid) {
                running = false;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return received;
    }
};

// What the terminal shows after each carriage return, without the erase-line codes.
std::vector<std::string> Redraws(const std::string& received) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= received.size();) {
        const std::size_t end = std::min(received.find('\r', start), received.size());
        std::string line = received.substr(start, end - start);
        for (std::size_t at; (at = line.find("\033[K")) != std::string::npos;) line.erase(at, 3);
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST_F(CtlProgressTest, OnATerminalEachTransferShowsItsBarAndTheTimeLeft) {
    auto recorder = StartSim(kCom, {"--settings", DemoPath()});
    for (const Transfer& t : Transfers()) {
        SCOPED_TRACE(t.label);
        int code = -1;
        const std::string received = OnTerminal(t.args, code);
        EXPECT_EQ(code, 0);
        const auto redraws = Redraws(received);
        ASSERT_FALSE(redraws.empty()) << received;
        bool timeLeft = false;
        for (const std::string& line : redraws) {
            EXPECT_TRUE(line.starts_with(std::string(t.label) + " [")) << line;
            EXPECT_NE(line.find("%"), std::string::npos) << line;
            EXPECT_LE(line.size(), static_cast<std::size_t>(kColumns - 1)) << line;  // never wraps
            timeLeft = timeLeft || line.ends_with(" left");
        }
        EXPECT_TRUE(timeLeft) << received;
        EXPECT_TRUE(received.ends_with("\r\033[K")) << "the bar is wiped at the end";
        EXPECT_EQ(ReadBytes(Path("out.txt")), Bytes{});
    }
}

TEST_F(CtlProgressTest, RedirectedTheTransfersSayNothing) {
    auto recorder = StartSim(kCom, {"--settings", DemoPath()});
    for (const Transfer& t : Transfers()) {
        const CtlResult r = Run(t.args);
        EXPECT_EQ(r.code, 0) << t.label << r.err;
        EXPECT_EQ(r.err, "") << t.label;
        EXPECT_EQ(r.out, "") << t.label;
    }
}

}  // namespace
}  // namespace kbln::test
