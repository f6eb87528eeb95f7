// Times one transaction against kbln04-sim over a pseudo-terminal: as fast as
// the simulator answers, and paced like a 38400 baud line, as a ratio to the
// line's own limit of 22 byte times.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"
#include "sim/SimProcess.h"

namespace {

using namespace kbln;
using Clock = std::chrono::steady_clock;

constexpr int kCom = 6;

// The median time of one Transact in ms, or a negative value when one failed.
double MedianTransactMs(const char* binary, const std::string& dir, const std::vector<std::string>& args, int count) {
    sim::SimProcess simulator(binary, dir);
    std::string error;
    if (!simulator.Start(kCom, args, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return -1;
    }
    if (!PortOpen(kCom, 38400, true, false)) return -1;
    Link().LinkOpen = true;
    std::vector<double> samples;
    for (int i = 0; i < count + 10; ++i) {
        const auto start = Clock::now();
        if (!Transact(0, static_cast<std::uint16_t>(8 * i), 0)) return -1;
        if (i >= 10) samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    PortClose();
    Link().LinkOpen = false;
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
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
    const double fast = MedianTransactMs(argv[1], pattern, {}, 2000);
    const double paced = MedianTransactMs(argv[1], pattern, {"--pace", "38400"}, 500);
    std::filesystem::remove_all(pattern);
    if (fast < 0 || paced < 0) {
        std::fprintf(stderr, "a transaction failed\n");
        return 1;
    }
    const double lineLimit = 22.0 * 11.0 / 38400.0 * 1000.0;
    std::printf("Transact, no pacing:   median %.4f ms (target under 0.3 ms: %.2f of it)\n", fast, fast / 0.3);
    std::printf("Transact, --pace 38400: median %.4f ms = %.4f x the line's limit of %.2f ms (target <= 1.03)\n",
                paced, paced / lineLimit, lineLimit);
    return 0;
}
