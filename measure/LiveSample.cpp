// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/LiveSample.h"

#include <algorithm>
#include <cmath>

namespace kbln {

// Condenses a run of readings into sums and extremes as they arrive, so no reading is stored, and
// then judges the run. Take passes live measurements to Add until the sample is complete;
// JudgeSample reads what Add has gathered.
void LiveSample::Range::Add(long double v, bool first) {
    lowest = first ? v : std::min(lowest, v);
    highest = first ? v : std::max(highest, v);
}

void LiveSample::Take(long double value, const CraneState& state) {
    if (Complete()) return;
    if (state.Stale) {
        // Losing the sample is final: Complete holds from here on, so a later live measurement is
        // turned away.
        lost_ = true;
        return;
    }
    Add(value, state.BoomLength, state.BoomAngle);
}

void LiveSample::Add(long double value, long double boomLength, long double boomAngle) {
    const bool first = count_ == 0;
    values_.Add(value, first);
    lengths_.Add(boomLength, first);
    angles_.Add(boomAngle, first);
    sum_ += value;
    sumOfSquares_ += value * value;
    ++count_;
}

long double LiveSample::Spread() const {
    if (count_ < 2) return 0;
    const long double n = static_cast<long double>(count_);
    // Readings 1, 2 and 3 give (14 - 36 / 3) / 2 = 1.
    const long double variance = (sumOfSquares_ - sum_ * sum_ / n) / (n - 1);
    // Rounding can push the variance of equal readings just below zero, whose root would be NaN.
    return std::sqrt(std::max(variance, 0.0L));
}

SampleVerdict JudgeSample(const LiveSample& sample, long double steadySpread, BoomMustStand boom) {
    if (sample.Lost() || sample.Count() == 0) return SampleVerdict::Lost;
    // Negated so that a NaN spread is unsteady too.
    if (!(sample.Spread() <= steadySpread)) return SampleVerdict::Unsteady;
    const bool still = sample.LengthTravel() <= kStillBoomLength && sample.AngleTravel() <= kStillBoomAngle;
    if (boom == BoomMustStand::Still && !still) return SampleVerdict::BoomMoved;
    return SampleVerdict::Steady;
}

}  // namespace kbln
