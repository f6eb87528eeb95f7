// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/TestLoad.h"

#include <algorithm>
#include <cmath>

namespace kbln {

void LoadReadings::Add(long double load) {
    // With no reading yet the stored 0 is no real extreme, so the first load sets both ends. The
    // count goes up last because these two lines test it.
    lowest_ = count_ ? std::min(lowest_, load) : load;
    highest_ = count_ ? std::max(highest_, load) : load;
    sum_ += load;
    sumOfSquares_ += load * load;
    ++count_;
}

long double LoadReadings::Spread() const {
    if (count_ < 2) return 0;
    const long double n = static_cast<long double>(count_);
    // Loads of 9, 10 and 11 give a sum of 30 and squares of 302: (302 - 300) / 2 = 1. For nearly
    // equal loads rounding can leave a tiny negative, which the root below must not see.
    const long double variance = (sumOfSquares_ - sum_ * sum_ / n) / (n - 1);
    return std::sqrt(std::max(variance, 0.0L));
}

TestLoadVerdict JudgeTestLoad(const LoadReadings& readings, long double mass) {
    // Both tests are negated so that a NaN fails them and never ends up Steady.
    if (!(readings.Mean() > 0)) return TestLoadVerdict::NotSeen;
    if (!(readings.Spread() <= kSteadySpreadShare * mass)) return TestLoadVerdict::Swinging;
    return TestLoadVerdict::Steady;
}

Sensitivities RefineAtNodes(const Sensitivities& now, const NodeFlags& refined, long double factor) {
    const long double atReference = refined[kReferenceLength][kReferenceAngle] ? factor : 1;
    Sensitivities next{now.nodes, now.loadNorm * atReference};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == kReferenceLength && j == kReferenceAngle) continue;
            // With the reference refined by 1.1, a refined node keeps its value (1.1 / 1.1) while
            // the others are divided by 1.1, which cancels the raised normalisation.
            next.nodes[i][j] = now.nodes[i][j] * (refined[i][j] ? factor : 1) / atReference;
        }
    return next;
}

}  // namespace kbln
