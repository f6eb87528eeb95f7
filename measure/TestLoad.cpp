// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/TestLoad.h"

namespace kbln {

// Judges a test load's readings by their mean, steadiness and distance from the known mass, and
// spreads an accepted scale factor over normalisation and node sensitivities.
TestLoadVerdict JudgeTestLoad(const LiveSample& loads, long double mass, long double plausibleFactor) {
    if (loads.Lost()) return TestLoadVerdict::Lost;
    // Ahead of the division by the mean below; a NaN mean ends here too.
    if (!(loads.Mean() > 0)) return TestLoadVerdict::NotSeen;
    switch (JudgeSample(loads, kSteadySpreadShare * mass, BoomMustStand::Still)) {
        case SampleVerdict::Lost: return TestLoadVerdict::Lost;
        case SampleVerdict::Unsteady: return TestLoadVerdict::Swinging;
        case SampleVerdict::BoomMoved: return TestLoadVerdict::BoomMoved;
        case SampleVerdict::Steady: break;
    }
    const long double factor = mass / loads.Mean();
    // With a plausible factor of 3, a 10 t mass read as 4 t passes (2.5), read as 3 t it fails
    // (3.33).
    if (!(factor <= plausibleFactor && factor >= 1 / plausibleFactor)) return TestLoadVerdict::Implausible;
    return TestLoadVerdict::Steady;
}

Sensitivities RefineAtNodes(const Sensitivities& now, const NodeFlags& refined, long double factor) {
    const long double atReference = refined[kReferenceLength][kReferenceAngle] ? factor : 1;
    Sensitivities next{now.nodes, now.loadNorm * atReference};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == kReferenceLength && j == kReferenceAngle) continue;
            // Refining the reference alone by 1.25 turns normalisation 2 into 2.5 and another
            // node's 1 into 0.8: their product stays 2.
            next.nodes[i][j] = now.nodes[i][j] * (refined[i][j] ? factor : 1) / atReference;
        }
    return next;
}

}  // namespace kbln
