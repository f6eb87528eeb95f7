// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ProtocolVerdict.h"

#include <algorithm>
#include <cmath>

#include "settings/CraneConfig.h"
#include "report/NumberText.h"
#include "report/Svg.h"
#include "settings/Layout.h"

namespace kbln::report {

namespace {

namespace A = SettingsAddr;

// Judges a session's check points and its written settings, and words each thing that keeps the
// limiter from being fit. JudgeVerification gathers reasons from failed rows, an empty row list
// and absent settings. JudgeCoverage adds those found by setting the rows' radii against the
// thirds of the range that WorkingRadii takes from the capacity table. The verdict is chosen last,
// because it is Fit only when the finished list of reasons is empty.
std::string Metres(double x) { return FixedWithComma(x, 2) + " м"; }

std::string FailedRow(const VerificationRow& row, std::size_t n) {
    const std::string point = "Точка " + std::to_string(n + 1) + " (вылет " + Metres(row.radiusM) + "): ";
    // The negated test also catches NaN. It comes first because an error in percent of capacity
    // means nothing without a capacity.
    if (!(row.capacityT > 0)) return point + "грузоподъёмность на вылете не задана.";
    return point + "погрешность " + FixedWithComma(row.ErrorPctCapacity(), 2) + " % грузоподъёмности при допуске " +
           FixedWithComma(row.tolerancePct, 2) + " %.";
}

void JudgeCoverage(const Verification& verification, const SettingsImage& after, VerdictFindings& findings) {
    findings.range = WorkingRadii(after);
    if (!findings.range) {
        findings.reasons.push_back("Рабочий диапазон вылетов не определён: таблица грузоподъёмности в после.krn не "
                                   "задаёт вылетов.");
        return;
    }
    // A row counts for its third whether it passed or not; a radius outside the range counts for
    // none.
    for (const VerificationRow& row : verification.rows)
        if (const auto third = ThirdOf(*findings.range, row.radiusM)) ++findings.pointsInThird[*third];
    const auto thirds = Thirds(*findings.range);
    for (int k = 0; k < 3; ++k)
        if (findings.pointsInThird[k] == 0)
            findings.reasons.push_back("Нет точки поверки в трети рабочего диапазона вылетов от " +
                                       FixedWithComma(thirds[k].from, 2) + " до " + Metres(thirds[k].to) + ".");
}

}  // namespace

std::optional<RadiusRange> WorkingRadii(const SettingsImage& settings) {
    std::vector<double> radii;
    for (int r = 0, rows = CraneConfig(settings).rows; r < rows; ++r)
        for (int k = 0; k < 3; ++k) {
            const long double radius = settings.GetReal24(A::Point(A::CapacityRow(r) + A::CapacityRowRadii, k));
            // One radius that cannot be plotted voids the whole range, not just its own row.
            if (!Plottable(radius)) return std::nullopt;
            radii.push_back(static_cast<double>(radius));
        }
    if (radii.empty()) return std::nullopt;
    const auto [smallest, largest] = std::minmax_element(radii.begin(), radii.end());
    // Equal radii would give three thirds of zero width.
    if (!(*largest > *smallest)) return std::nullopt;
    return RadiusRange{*smallest, *largest};
}

std::array<RadiusRange, 3> Thirds(const RadiusRange& range) {
    const double step = (range.to - range.from) / 3;
    // The last third ends at range.to itself, so rounding cannot shift the upper edge. From 3 to
    // 18 m the step is 5, giving 3–8, 8–13 and 13–18.
    return {{{range.from, range.from + step}, {range.from + step, range.from + 2 * step}, {range.from + 2 * step, range.to}}};
}

std::optional<int> ThirdOf(const RadiusRange& range, double radius) {
    if (!(radius >= range.from && radius <= range.to)) return std::nullopt;
    const auto thirds = Thirds(range);
    // An inner edge belongs to the third above it: with thirds 3–8, 8–13 and 13–18, a radius of 8
    // gives 1, while 18 passes both tests and gives 2.
    for (int k = 0; k < 2; ++k)
        if (radius < thirds[k].to) return k;
    return 2;
}

VerdictFindings JudgeVerification(const Verification& verification, const std::optional<SettingsImage>& after) {
    VerdictFindings findings;
    bool failed = false;
    for (std::size_t n = 0; n < verification.rows.size(); ++n)
        if (!verification.rows[n].Pass()) {
            findings.reasons.push_back(FailedRow(verification.rows[n], n));
            failed = true;
        }
    if (verification.rows.empty()) findings.reasons.push_back("Нет ни одной точки поверки.");
    if (after) JudgeCoverage(verification, *after, findings);
    else findings.reasons.push_back("Установки в этом сеансе не записаны в регистратор (нет файла после.krn).");
    // A failed row outweighs everything missing: one failure without после.krn is Unfit, not
    // Unfinished.
    findings.verdict = failed ? Verdict::Unfit : findings.reasons.empty() ? Verdict::Fit : Verdict::Unfinished;
    return findings;
}

const char* VerdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Fit: return "Ограничитель годен к эксплуатации";
        case Verdict::Unfit: return "Ограничитель не годен к эксплуатации";
        case Verdict::Unfinished: return "Поверка не завершена";
    }
    return "";
}

}  // namespace kbln::report
