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
#include "measure/LiveSample.h"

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
// A reading that must be multiplied by more than this, or divided by more,
// to show the mass is no reading of that load: another load hangs than the
// one typed, or none. The normalisation scales the reading everywhere; a
// node's sensitivity, from a boom described wrongly, may be off further.
constexpr long double kPlausibleNormFactor = 3;
constexpr long double kPlausibleNodeFactor = 4;

enum class TestLoadVerdict {
    Steady,       // scale by mass / mean
    Lost,         // a measurement went unanswered
    Swinging,     // the spread is too wide
    NotSeen,      // the mean is no load at all
    BoomMoved,    // the boom telescoped or luffed meanwhile
    Implausible,  // mass / mean lies outside 1/plausibleFactor..plausibleFactor
};

// The live loads read with the test load on the hook, judged against its mass.
TestLoadVerdict JudgeTestLoad(const LiveSample& loads, long double mass, long double plausibleFactor);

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
