// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/TestLoad.h"

#include <algorithm>
#include <cmath>

namespace kbln {

void LoadReadings::Range::Add(long double v, bool first) {
    lowest = first ? v : std::min(lowest, v);
    highest = first ? v : std::max(highest, v);
}

void LoadReadings::Add(long double load, long double boomLength, long double boomAngle) {
    const bool first = count_ == 0;
    loads_.Add(load, first);
    lengths_.Add(boomLength, first);
    angles_.Add(boomAngle, first);
    sum_ += load;
    sumOfSquares_ += load * load;
    ++count_;
}

long double LoadReadings::Spread() const {
    if (count_ < 2) return 0;
    const long double n = static_cast<long double>(count_);
    const long double variance = (sumOfSquares_ - sum_ * sum_ / n) / (n - 1);
    return std::sqrt(std::max(variance, 0.0L));
}

TestLoadVerdict JudgeTestLoad(const LoadReadings& readings, long double mass, long double plausibleFactor) {
    if (!(readings.Mean() > 0)) return TestLoadVerdict::NotSeen;
    if (!(readings.Spread() <= kSteadySpreadShare * mass)) return TestLoadVerdict::Swinging;
    if (!(readings.LengthTravel() <= kStillBoomLength && readings.AngleTravel() <= kStillBoomAngle))
        return TestLoadVerdict::BoomMoved;
    const long double factor = mass / readings.Mean();
    if (!(factor <= plausibleFactor && factor >= 1 / plausibleFactor)) return TestLoadVerdict::Implausible;
    return TestLoadVerdict::Steady;
}

Sensitivities RefineAtNodes(const Sensitivities& now, const NodeFlags& refined, long double factor) {
    const long double atReference = refined[kReferenceLength][kReferenceAngle] ? factor : 1;
    Sensitivities next{now.nodes, now.loadNorm * atReference};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == kReferenceLength && j == kReferenceAngle) continue;
            next.nodes[i][j] = now.nodes[i][j] * (refined[i][j] ? factor : 1) / atReference;
        }
    return next;
}

}  // namespace kbln
