// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ProtocolVerdict.h"

#include <gtest/gtest.h>

#include "settings/Layout.h"

namespace kbln::report {
namespace {

namespace A = SettingsAddr;

// Two rows of capacities whose radii run from 3 to 30 m: thirds of 9 m.
SettingsImage CraneOfRadii(std::array<double, 3> first, std::array<double, 3> second, int rows = 2) {
    SettingsImage s;
    // Both rows are written whatever the count says, so a call with rows of 1 or 0 leaves real
    // radii in rows that must be ignored.
    s.PutByte(A::CapacityRowCount, static_cast<std::uint8_t>(rows));
    for (int k = 0; k < 3; ++k) {
        s.PutReal24(A::Point(A::CapacityRow(0) + A::CapacityRowRadii, k), first[k]);
        s.PutReal24(A::Point(A::CapacityRow(1) + A::CapacityRowRadii, k), second[k]);
    }
    return s;
}

// The nearest radius, 3, stands in the first row and the farthest, 30, in the second, so neither
// row gives the range alone. The thirds meet at 12 and 21 m.
SettingsImage Crane() { return CraneOfRadii({3, 6, 12}, {4, 9, 30}); }

// The error is taken as a share of the capacity, not of the reference load: by default (2.02 - 2)
// / 4 is 0.5 %, well within the 5 % tolerance. A shown load of 2.25 gives 6.25 % and fails.
VerificationRow RowAt(double radius, double shown = 2.02) {
    VerificationRow row;
    row.radiusM = radius;
    row.capacityT = 4;
    row.loadShownT = shown;
    row.loadReferenceT = 2;
    row.tolerancePct = 5;
    return row;
}

TEST(ProtocolVerdict, TheWorkingRangeRunsOverEveryCountedRow) {
    const auto range = WorkingRadii(Crane());
    // The optional is dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(range);
    EXPECT_EQ(range->from, 3);
    EXPECT_EQ(range->to, 30);
    const auto firstRow = WorkingRadii(CraneOfRadii({3, 6, 12}, {4, 9, 30}, 1));  // the second row is not counted
    ASSERT_TRUE(firstRow);
    EXPECT_EQ(firstRow->to, 12);

    SettingsImage erased;
    // The row count byte becomes 0xFF along with the numbers.
    erased.Bytes().fill(0xFF);
    const struct {
        const char* what;
        SettingsImage settings;
    } none[] = {
        {"no rows", CraneOfRadii({3, 6, 12}, {4, 9, 30}, 0)},
        {"one radius", CraneOfRadii({5, 5, 5}, {5, 5, 5})},
        {"an erased number", CraneOfRadii({3, -1.7e38, 12}, {4, 9, 30})},
        {"an erased image", erased},
    };
    for (const auto& c : none) EXPECT_FALSE(WorkingRadii(c.settings)) << c.what;
}

TEST(ProtocolVerdict, ARadiusCountsForTheThirdItFallsIn) {
    // A bound between two thirds belongs to the upper one: 12 falls in third 1 and 21 in third 2.
    // The far end, 30, has no third above it and stays in the last.
    const RadiusRange range{3, 30};
    const struct {
        double radius;
        std::optional<int> third;
    } cases[] = {{3, 0}, {11.99, 0}, {12, 1}, {20.99, 1}, {21, 2}, {30, 2}, {2.99, std::nullopt}, {30.01, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ThirdOf(range, c.radius), c.third) << c.radius;
}

TEST(ProtocolVerdict, FitOnlyWithEveryRowPassedEveryThirdCoveredAndTheSettingsWritten) {
    // One passing point for each third, so replacing any one of them can uncover its third.
    const std::vector<VerificationRow> covering{RowAt(3), RowAt(15), RowAt(30)};
    // Works on a copy, so the cases stay independent. The index n counts from 0, while the reasons
    // number points from 1: with(1, ...) is told as "Точка 2".
    const auto with = [&covering](std::size_t n, VerificationRow row) {
        auto rows = covering;
        rows[n] = row;
        return rows;
    };
    // A failed row outweighs anything unfinished: the last case has both faults and is Unfit, yet
    // still lists both reasons, the row's first.
    const struct {
        const char* what;
        std::vector<VerificationRow> rows;
        bool written;
        Verdict verdict;
        std::vector<std::string> reasons;
    } cases[] = {
        {"all pass, all thirds covered", covering, true, Verdict::Fit, {}},
        {"one row failed", with(1, RowAt(15, 2.25)), true, Verdict::Unfit,
         {"Точка 2 (вылет 15,00 м): погрешность 6,25 % грузоподъёмности при допуске 5,00 %."}},
        {"no capacity at a row's radius", with(0, [] { auto r = RowAt(3); r.capacityT = 0; return r; }()), true,
         Verdict::Unfit, {"Точка 1 (вылет 3,00 м): грузоподъёмность на вылете не задана."}},
        {"the middle third missing", with(1, RowAt(21.5)), true, Verdict::Unfinished,
         {"Нет точки поверки в трети рабочего диапазона вылетов от 12,00 до 21,00 м."}},
        {"a point beyond the range counts for no third", with(2, RowAt(31)), true, Verdict::Unfinished,
         {"Нет точки поверки в трети рабочего диапазона вылетов от 21,00 до 30,00 м."}},
        {"no rows", {}, true, Verdict::Unfinished,
         {"Нет ни одной точки поверки.", "Нет точки поверки в трети рабочего диапазона вылетов от 3,00 до 12,00 м.",
          "Нет точки поверки в трети рабочего диапазона вылетов от 12,00 до 21,00 м.",
          "Нет точки поверки в трети рабочего диапазона вылетов от 21,00 до 30,00 м."}},
        {"no после.krn", covering, false, Verdict::Unfinished,
         {"Установки в этом сеансе не записаны в регистратор (нет файла после.krn)."}},
        {"a failed row and no после.krn", with(0, RowAt(3, 1.5)), false, Verdict::Unfit,
         {"Точка 1 (вылет 3,00 м): погрешность -12,50 % грузоподъёмности при допуске 5,00 %.",
          "Установки в этом сеансе не записаны в регистратор (нет файла после.krn)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Verification v;
        v.rows = c.rows;
        // The settings image does two jobs: its presence shows that the settings were written, and
        // its capacity rows give the working range. Without it the cases expect no reason about a
        // missing third, only the one about the file.
        const auto after = c.written ? std::optional<SettingsImage>(Crane()) : std::nullopt;
        const VerdictFindings findings = JudgeVerification(v, after);
        EXPECT_EQ(findings.verdict, c.verdict);
        // Whole lists are compared, so an extra reason, a changed order or a different number
        // format fails too.
        EXPECT_EQ(findings.reasons, c.reasons);
    }
}

TEST(ProtocolVerdict, ARangeTheTableDoesNotGiveLeavesItUnfinished) {
    Verification v;
    // The row passes by itself, which leaves the missing range as the only reason.
    v.rows = {RowAt(5)};
    const VerdictFindings findings = JudgeVerification(v, CraneOfRadii({5, 5, 5}, {5, 5, 5}));
    EXPECT_EQ(findings.verdict, Verdict::Unfinished);
    EXPECT_FALSE(findings.range);
    ASSERT_EQ(findings.reasons.size(), 1u);
    // rfind from position 0 matches only at the start, so the rest of the sentence may change
    // freely.
    EXPECT_EQ(findings.reasons[0].rfind("Рабочий диапазон вылетов не определён", 0), 0u) << findings.reasons[0];
}

TEST(ProtocolVerdict, EachThirdCountsItsPoints) {
    Verification v;
    v.rows = {RowAt(3), RowAt(4), RowAt(12), RowAt(29), RowAt(30), RowAt(40)};
    const VerdictFindings findings = JudgeVerification(v, Crane());
    // 3 and 4 fall in the first third, 12 on the bound goes to the second, 29 and 30 to the last;
    // 40 lies beyond the range and is counted nowhere.
    EXPECT_EQ(findings.pointsInThird, (std::array<int, 3>{2, 1, 2}));
}

}  // namespace
}  // namespace kbln::report
