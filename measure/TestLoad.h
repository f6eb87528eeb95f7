// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test load of known mass on the hook: the live load read over several
// measurements, and what it takes to make the reading come out at the mass.
// The load reading is the load signal times the sensitivity surface times
// the load normalisation, so a scale found at one place goes into either
// factor: the normalisation scales the reading everywhere, a node's
// sensitivity scales it at that node.

#include <array>
#include <cstddef>

#include "measure/BoomGeometry.h"

namespace kbln {

// So many measurements make one reading of a test load (about 3 s).
constexpr std::size_t kTestLoadMeasurements = 10;
// A test load that swings, or a crane that moves, spreads its readings
// (their standard deviation) wider than this share of the mass; they are not
// scaled by. The sensors' own noise stays well inside it.
constexpr long double kSteadySpreadShare = 0.02L;
// A lighter test load cannot be judged steady: 2 % of it is less than the
// last digit of the load reading (0.01 t).
constexpr long double kLightestTestLoad = 0.5L;  // t
// A boom that telescoped or luffed further than this while its load was read
// had it read at several places, none of which the result would belong to.
constexpr long double kStillBoomLength = 0.1L;  // m
constexpr long double kStillBoomAngle = 0.5L;   // degrees
// A reading that must be multiplied by more than this, or divided by more,
// to show the mass is no reading of that load: another load hangs than the
// one typed, or none. The normalisation scales the reading everywhere; a
// node's sensitivity, from a boom described wrongly, may be off further.
constexpr long double kPlausibleNormFactor = 3;
constexpr long double kPlausibleNodeFactor = 4;

class LoadReadings {
public:
    // One measurement: the load read and where the boom stood.
    void Add(long double load, long double boomLength, long double boomAngle);
    void Clear() { *this = {}; }
    std::size_t Count() const { return count_; }
    bool Complete() const { return count_ >= kTestLoadMeasurements; }
    long double Mean() const { return count_ ? sum_ / static_cast<long double>(count_) : 0; }
    long double Lowest() const { return loads_.lowest; }
    long double Highest() const { return loads_.highest; }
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
    std::size_t count_ = 0;
    long double sum_ = 0, sumOfSquares_ = 0;
    Range loads_, lengths_, angles_;
};

enum class TestLoadVerdict {
    Steady,       // scale by mass / mean
    Swinging,     // the spread is too wide
    NotSeen,      // the mean is no load at all
    BoomMoved,    // the boom telescoped or luffed meanwhile
    Implausible,  // mass / mean lies outside 1/plausibleFactor..plausibleFactor
};

TestLoadVerdict JudgeTestLoad(const LoadReadings& readings, long double mass, long double plausibleFactor);

// The nodes of the length and angle grid, [length point][angle point].
using NodeFlags = std::array<std::array<bool, 3>, 3>;

struct Sensitivities {
    SensitivityNodes nodes;
    long double loadNorm;
};

// The reading at the `refined` nodes scaled by `factor`, everywhere else
// unchanged. The reference node keeps its sensitivity of 1: when it is
// refined the factor goes into the normalisation, and every node not refined
// gives it back, so that the order in which nodes are refined does not matter.
Sensitivities RefineAtNodes(const Sensitivities& now, const NodeFlags& refined, long double factor);

}  // namespace kbln
