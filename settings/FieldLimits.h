// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ranges of the settings fields whose bounds more than one part of the
// program keeps: the edit that shows the field holds it there, and the
// settings rules refuse a file beyond it. Each bound is written here once and
// read by both, so a window and the rules cannot come to disagree.

#include <array>
#include <string_view>

namespace kbln {

struct FieldLimits {
    std::string_view field;    // as the field table names it
    long double min, max;      // max is always a sound value
    bool minExcluded = false;  // min itself is not: a sound value lies above it
};

namespace Limits {

// Each cell of the load sensitivity matrix: the boom geometry window's cells
// hold it, and the test load's refinement keeps to it.
inline constexpr FieldLimits LoadSensitivity{"LoadSensitivities", -10, 10};
// The sensors' supply: the live computation scales every voltage by it, so 0
// would make every voltage 0.
inline constexpr FieldLimits SupplyVolts{"SupplyVolts", 0, 24, true};

}  // namespace Limits

inline constexpr std::array kFieldLimits{Limits::LoadSensitivity, Limits::SupplyVolts};

// False for a NaN, which lies within no range.
constexpr bool WithinLimits(const FieldLimits& limits, long double v) {
    const bool aboveMin = limits.minExcluded ? v > limits.min : v >= limits.min;
    return aboveMin && v <= limits.max;
}

}  // namespace kbln
