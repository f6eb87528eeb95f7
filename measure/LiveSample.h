// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a calibration records of a live value: not the one reading the display
// happened to show, but the mean of several measurements in a row, each from
// an exchange of its own with the recorder, and only when all of them were
// live and steady. A single reading may be the last one before the recorder
// froze, or a peak of the converter's noise; the mean of a steady run is
// neither, and it is less noisy.

#include <cstddef>

#include "measure/CraneState.h"

namespace kbln {

// So many measurements make the sample of a recorded voltage (a calibration
// point, an unloaded node's offset): about 1.5 s at the measurement's 300 ms.
constexpr std::size_t kRecordingMeasurements = 5;
// The largest standard deviation of a steady sensor voltage over a sample.
// The converter's noise is about a count (2.5 mV) either way on the position
// sensors and two on the load sensor; a boom that telescopes, luffs or slews,
// or a pressure that still settles, moves its voltage far more in 1.5 s.
constexpr long double kSteadyPositionVolts = 0.01L;
constexpr long double kSteadyLoadVolts = 0.02L;
// A boom that telescoped or luffed further than this while a value was read
// had it read at several places, none of which the value would belong to.
constexpr long double kStillBoomLength = 0.1L;  // m
constexpr long double kStillBoomAngle = 0.5L;   // degrees

class LiveSample {
public:
    explicit LiveSample(std::size_t wanted = kRecordingMeasurements) : wanted_(wanted) {}

    // The value one measurement gave, with the state it was computed in: a
    // stale measurement (the recorder did not answer) loses the sample.
    void Take(long double value, const CraneState& state);
    // One reading and where the boom stood.
    void Add(long double value, long double boomLength, long double boomAngle);

    std::size_t Wanted() const { return wanted_; }
    std::size_t Count() const { return count_; }
    bool Lost() const { return lost_; }
    // Every reading taken, or the link lost: nothing more is to come.
    bool Complete() const { return lost_ || count_ >= wanted_; }
    long double Mean() const { return count_ ? sum_ / static_cast<long double>(count_) : 0; }
    long double Lowest() const { return values_.lowest; }
    long double Highest() const { return values_.highest; }
    // The standard deviation of the readings about their mean.
    long double Spread() const;
    // How far the boom telescoped and luffed over the readings.
    long double LengthTravel() const { return lengths_.Travel(); }
    long double AngleTravel() const { return angles_.Travel(); }

private:
    struct Range {
        long double lowest = 0, highest = 0;
        void Add(long double v, bool first);
        long double Travel() const { return highest - lowest; }
    };
    std::size_t wanted_;
    std::size_t count_ = 0;
    bool lost_ = false;
    long double sum_ = 0, sumOfSquares_ = 0;
    Range values_, lengths_, angles_;
};

enum class SampleVerdict {
    Steady,     // the mean may be recorded
    Lost,       // a measurement went unanswered
    Unsteady,   // the spread is wider than the channel's own limit
    BoomMoved,  // the boom telescoped or luffed meanwhile, where it must stand still
};

enum class BoomMustStand { No, Still };

SampleVerdict JudgeSample(const LiveSample& sample, long double steadySpread, BoomMustStand boom);

}  // namespace kbln
