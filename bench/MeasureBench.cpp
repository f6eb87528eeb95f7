// Times the live crane computation alone (no link): a telescopic crane with
// every sensor calibrated and the load by cylinder pressure, the longest path
// through the computation. Reports the median per computation as a ratio to
// the target of 20 us.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "measure/CraneState.h"
#include "settings/Layout.h"

namespace {

using namespace kbln;
namespace A = SettingsAddr;
using Clock = std::chrono::steady_clock;

void PutPoints(SettingsImage& image, std::uint16_t base, std::initializer_list<long double> values) {
    int k = 0;
    for (long double v : values) image.PutReal24(A::Point(base, k++), v);
}

SettingsImage CalibratedCrane() {
    SettingsImage image;
    for (std::uint16_t flag : {A::BoomTelescopic, A::RodCompensation, A::LoadByPressure, A::AzimuthFitted})
        image.PutByte(flag, 255);
    image.PutReal24(A::SupplyVolts, 10);
    image.PutReal24(A::RodRatio, 0.5L);
    PutPoints(image, A::LengthPointVolts, {1, 2, 3});
    PutPoints(image, A::LengthPoints, {10, 20, 30});
    PutPoints(image, A::AnglePointVolts, {1, 3, 5});
    PutPoints(image, A::AnglePoints, {0, 30, 60});
    for (int i = 0; i < 3; ++i) {
        PutPoints(image, A::LoadOffsets(i, 0), {1, 1.1L, 1.3L});
        PutPoints(image, A::LoadSensitivities(i, 0), {2 + 0.1L * i, 2.5L + 0.1L * i, 3 + 0.1L * i});
    }
    image.PutReal24(A::LoadNorm, 1);
    PutPoints(image, A::DeflectionAngles, {0.1L, 0.2L, 0.3L});
    PutPoints(image, A::RadiusNorms, {0.1L, 0.3L});
    image.PutReal24(A::RadiusOffset, -1);
    // Ten rows, so that the row search walks the table for the longest booms.
    constexpr int rows = 10;
    image.PutByte(A::CapacityRowCount, rows);
    for (int r = 0; r < rows; ++r) {
        const std::uint16_t at = A::CapacityRow(r);
        image.PutReal24(at + A::CapacityRowLength, 12 + 2 * r);
        PutPoints(image, at + A::CapacityRowRadii, {5, 10, 20});
        PutPoints(image, at + A::CapacityRowLoads, {30.0L - r, 20.0L - r, 12.0L - r});
    }
    PutPoints(image, A::AzimuthPointVolts, {1, 2, 3});
    PutPoints(image, A::AzimuthPoints, {0, 90, 180});
    return image;
}

// The median time of one computation in ns, over batches of `batch`.
double MedianComputeNs(const SettingsImage& image, int batches, int batch) {
    RawReadings raw{{1000, 400, 250, 300, 200, 100, 0, 0}, 0};
    CraneState state;
    volatile long double sink = 0;
    std::vector<double> samples;
    for (int b = 0; b < batches; ++b) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            raw.Words[2] = static_cast<std::uint16_t>(100 + (b + i) % 200);  // boom lengths across the table
            ComputeCraneState(raw, image, state);
            sink = sink + state.LoadPercent;
        }
        samples.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / batch);
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

}  // namespace

int main() {
    const SettingsImage image = CalibratedCrane();
    const double ns = MedianComputeNs(image, 2000, 100);
    constexpr double targetNs = 20000;
    std::printf("ComputeCraneState: median %.1f ns per computation (target under 20 us: %.4f of it)\n", ns,
                ns / targetNs);
    return 0;
}
