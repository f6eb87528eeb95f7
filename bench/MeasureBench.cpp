// SPDX-License-Identifier: GPL-3.0-or-later
// Times the live crane computation alone (no link) on the demo crane beside
// the program: telescopic, every sensor calibrated, the load by cylinder
// pressure with rod compensation, the longest path through the computation.
// Reports the median per computation as a ratio to the target of 20 us.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "measure/CraneState.h"
#include "settings/SettingsFile.h"

namespace {

using namespace kbln;
using Clock = std::chrono::steady_clock;

// The median time of one computation in ns, over batches of `batch`.
double MedianComputeNs(const SettingsImage& image, int batches, int batch) {
    // A 10 V supply over a 12-bit converter: 400 counts a volt.
    RawReadings raw{{4000, 1600, 2000, 2000, 2000, 240, 0, 0}, 0};
    CraneState state;
    volatile long double sink = 0;
    std::vector<double> samples;
    for (int b = 0; b < batches; ++b) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            raw.Words[2] = static_cast<std::uint16_t>(400 + (b + i) * 16 % 3200);  // 10..30 m: across the table
            ComputeCraneState(raw, image, state);
            sink = sink + state.LoadPercent;
        }
        samples.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / batch);
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

int main(int, char** argv) {
    SettingsImage image;
    const std::string demo = (std::filesystem::path(argv[0]).parent_path() / "_DEMO.krn").string();
    std::string error;
    if (LoadSettingsFile(demo, image, TransferUi{}, error) != FileStatus::Ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const double ns = MedianComputeNs(image, 2000, 100);
    constexpr double targetNs = 20000;
    std::printf("ComputeCraneState: median %.1f ns per computation (target under 20 us: %.4f of it)\n", ns,
                ns / targetNs);
    return 0;
}
