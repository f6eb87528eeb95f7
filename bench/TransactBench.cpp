// SPDX-License-Identifier: GPL-3.0-or-later
// Times one transaction against kbln04-sim over a pseudo-terminal: as fast as
// the simulator answers, against the floor of a bare round trip on the same
// pseudo-terminal, and paced like a 38400 baud line, as a ratio to the line's
// own limit of 22 byte times, again beside a bare exchange.

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "link/COM_PORT.h"
#include "link/PortNames.h"
#include "link/Pribor_Fun.h"
#include "sim/SimProcess.h"

namespace {

using namespace kbln;
using Clock = std::chrono::steady_clock;

constexpr int kCom = 6;
constexpr int kWarmUp = 10;  // the exchanges of each round that are not counted

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> samples) {
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// The least one exchange can cost on the pseudo-terminal: the request
// written and the echo and the reply read as they come, on a blocking
// descriptor with no time limits, no purge and no drain.
class BareLine {
public:
    explicit BareLine(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        termios t{};
        if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) return;
        ::cfmakeraw(&t);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    ~BareLine() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Exchange(const LinkFrame& request) const {
        if (::write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return false;
        std::uint8_t answer[2 * FrameSize];
        for (std::size_t got = 0; got < sizeof answer;) {
            const ssize_t n = ::read(fd_, answer + got, sizeof answer - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

// One round of `count` counted exchanges, each timed by itself; false when one failed.
template <typename Exchange>
bool TimeRound(int count, std::vector<double>& samples, Exchange exchange) {
    for (int i = 0; i < count + kWarmUp; ++i) {
        const auto start = Clock::now();
        if (!exchange(static_cast<std::uint16_t>(8 * i))) return false;
        if (i >= kWarmUp) samples.push_back(MsSince(start));
    }
    return true;
}

bool TransactRound(int count, std::vector<double>& samples) {
    if (!PortOpen(kCom, 38400, true, false)) return false;
    Link().LinkOpen = true;
    const bool ok = TimeRound(count, samples, [](std::uint16_t a) { return Transact(0, a, 0); });
    PortClose();
    Link().LinkOpen = false;
    return ok;
}

bool BareRound(int count, std::vector<double>& samples) {
    const BareLine line(ResolvePortPath(kCom));
    return TimeRound(count, samples, [&line](std::uint16_t a) { return line.Exchange(BuildRequest(0, a, 0)); });
}

struct Medians {
    double transact = -1, bare = -1;
};

// The median times in ms against one simulator; the bare exchanges in rounds
// between those of Transact, so that both meet the same load of the machine.
Medians MedianExchangeMs(const char* binary, const std::string& dir, const std::vector<std::string>& args, int rounds,
                         int perRound) {
    sim::SimProcess simulator(binary, dir);
    std::string error;
    if (!simulator.Start(kCom, args, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return {};
    }
    std::vector<double> transact, bare;
    for (int r = 0; r < rounds; ++r) {
        if (!TransactRound(perRound, transact)) return {};
        if (!BareRound(perRound, bare)) return {};
    }
    return {Median(transact), Median(bare)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kbln04-bench-transact PATH/TO/kbln04-sim\n");
        return 2;
    }
    char pattern[] = "/tmp/kbln04-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    ::setenv("KBLN04_PORT_DIR", pattern, 1);
    const Medians fast = MedianExchangeMs(argv[1], pattern, {}, 10, 200);
    const Medians paced = MedianExchangeMs(argv[1], pattern, {"--pace", "38400"}, 4, 150);
    std::filesystem::remove_all(pattern);
    if (fast.transact < 0 || paced.transact < 0) {
        std::fprintf(stderr, "a transaction failed\n");
        return 1;
    }
    const double lineLimit = 22.0 * 11.0 / 38400.0 * 1000.0;
    std::printf("Bare round trip:       median %.4f ms (the pseudo-terminal's floor)\n", fast.bare);
    std::printf("Transact, no pacing:   median %.4f ms (target under 0.3 ms: %.2f of it) = %.3f x the floor "
                "(target <= 1.05)\n",
                fast.transact, fast.transact / 0.3, fast.transact / fast.bare);
    std::printf("Transact, --pace 38400: median %.4f ms = %.4f x the line's limit of %.2f ms (target <= 1.02)\n",
                paced.transact, paced.transact / lineLimit, lineLimit);
    // The simulator's clock starts when the request has crossed the
    // pseudo-terminal, and the reply crosses it after: a paced exchange takes
    // the line's limit and a round trip of the pseudo-terminal even bare.
    std::printf("Bare, --pace 38400:     median %.4f ms = %.4f x the line's limit; beyond it %.4f ms = %.2f x the "
                "bare round trip unpaced\n",
                paced.bare, paced.bare / lineLimit, paced.bare - lineLimit, (paced.bare - lineLimit) / fast.bare);
    std::printf("Transact's own share, paced: %.4f ms = %.4f of the line's limit\n", paced.transact - paced.bare,
                (paced.transact - paced.bare) / lineLimit);
    return 0;
}
