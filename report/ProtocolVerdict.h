// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The protocol's verdict on a limiter: fit only when the settings were
// written, every check point passed and the points cover the crane's whole
// working range of radii, at least one in each third of it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "report/Archive.h"
#include "settings/AT24WP_Fun.h"

namespace kbln::report {

struct RadiusRange {
    double from = 0, to = 0;  // m
};

// The smallest to the largest radius of the capacity table's rows; none when
// the table gives no range (no rows, erased or equal radii).
std::optional<RadiusRange> WorkingRadii(const SettingsImage& settings);

// The range in three equal parts.
std::array<RadiusRange, 3> Thirds(const RadiusRange& range);

// The third (0, 1 or 2) that a radius falls in, the upper edge of the range
// belonging to the last; none outside the range.
std::optional<int> ThirdOf(const RadiusRange& range, double radius);

enum class Verdict { Fit, Unfit, Unfinished };

struct VerdictFindings {
    Verdict verdict = Verdict::Unfinished;
    // What keeps the limiter from being fit, each a sentence of the page:
    // the rows that failed, the thirds without a point, the settings not written.
    std::vector<std::string> reasons;
    std::optional<RadiusRange> range;  // the working range, when known
    std::array<int, 3> pointsInThird{};
};

// Unfit when a row failed; otherwise unfinished while something is missing.
// `after` is the session's после.krn, when there is one.
VerdictFindings JudgeVerification(const Verification& verification, const std::optional<SettingsImage>& after);

// "Ограничитель годен к эксплуатации", "… не годен …", "Поверка не завершена".
const char* VerdictText(Verdict verdict);

}  // namespace kbln::report
