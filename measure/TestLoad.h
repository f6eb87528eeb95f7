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

class LoadReadings {
public:
    void Add(long double load);
    void Clear() { *this = {}; }
    std::size_t Count() const { return count_; }
    bool Complete() const { return count_ >= kTestLoadMeasurements; }
    long double Mean() const { return count_ ? sum_ / static_cast<long double>(count_) : 0; }
    long double Lowest() const { return lowest_; }
    long double Highest() const { return highest_; }
    // The standard deviation of the readings about their mean.
    long double Spread() const;

private:
    std::size_t count_ = 0;
    long double sum_ = 0, sumOfSquares_ = 0, lowest_ = 0, highest_ = 0;
};

enum class TestLoadVerdict {
    Steady,     // scale by mass / mean
    Swinging,   // the spread is too wide
    NotSeen,    // the mean is no load at all
};

TestLoadVerdict JudgeTestLoad(const LoadReadings& readings, long double mass);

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
