// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A calibration session in the crane's archive as the windows leave it,
// written with the archive's own writers: the settings found (the crane
// given, some fields changed), the settings written, the verification.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "report/Archive.h"
#include "report/ProtocolVerdict.h"
#include "report/SettingsChanges.h"
#include "report/Svg.h"
#include "settings/Layout.h"

namespace kbln::test {

inline report::SessionInfo CraneSessionInfo() {
    report::SessionInfo info;
    info.started = {2027, 1, 4, 11, 58, 3};
    info.firmware = "01.03";
    info.craneMake = "КС-55713";
    info.craneSerial = "1234";
    info.craneRegNumber = "А-77-01";
    info.limiterType = "ОНК-160С";
    info.limiterSerial = "0815";
    info.owner = "ООО \"Кран\" & сыновья";
    info.serviceCompany = "АО «Сервис»";
    info.permitNumber = "№ 12/27";
    info.engineer = "Иванов И. И.";
    return info;
}

// A check point at 14.2 m: 5.06 t shown of a weighed 5 t, 0.77 % of the capacity.
inline report::VerificationRow CheckPoint() {
    report::VerificationRow row;
    row.time = {2027, 1, 4, 12, 5, 0};
    row.lengthM = 20.05;
    row.angleDeg = 45.5;
    row.radiusM = 14.2;
    row.azimuthDeg = 91;
    row.capacityT = 7.75;
    row.loadShownT = 5.06;
    row.loadReferenceT = 5;
    row.tolerancePct = 5;
    return row;
}

// The crane as it was before: `count` of its numbers other, those of the
// first named fields that hold one.
struct ChangedSettings {
    SettingsImage image;
    std::vector<report::SettingsLeaf> changed;  // as the crane holds them
};
inline ChangedSettings ChangedCopy(const SettingsImage& crane, std::size_t count) {
    ChangedSettings found{crane, {}};
    for (const report::SettingsLeaf& leaf : report::SettingsLeaves(crane)) {
        if (found.changed.size() == count) break;
        if (leaf.value.kind != FieldValue::Kind::Number || !report::Plottable(leaf.value.number)) continue;
        found.image.PutReal24(leaf.value.address, leaf.value.number + 0.5L + 0.25L * found.changed.size());
        found.changed.push_back(leaf);
    }
    EXPECT_EQ(found.changed.size(), count) << "the crane holds as many numbers";
    return found;
}

// `count` rows spread over the crane's working range of radii, each within
// its tolerance, with the numbers at the decimals the file keeps.
inline report::Verification RowsAcross(const SettingsImage& crane, int count) {
    report::Verification v;
    v.instruments = {"Груз ГР-17 № 0042, до 12.2027", "Рулетка Р50 № 7"};
    const auto range = report::WorkingRadii(crane);
    EXPECT_TRUE(range) << "the crane has a working range of radii";
    if (!range) return v;
    for (int n = 0; n < count; ++n) {
        report::VerificationRow r;
        const int minutes = 2 * n + 5;
        r.time = {2027, 1, 4, 12 + minutes / 60, minutes % 60, 0};
        r.lengthM = 20.5;
        r.angleDeg = 45.5;
        r.radiusM = std::round((range->from + (range->to - range->from) * (n + 0.5) / count) * 100) / 100;
        if (n % 3 == 0) r.radiusMeasuredM = r.radiusM + 0.05;
        r.azimuthDeg = 90 + n;
        r.capacityT = std::round(2000 * range->from / r.radiusM) / 100;
        r.loadReferenceT = std::round(r.capacityT * 500) / 1000;
        r.loadShownT = std::round(r.loadReferenceT * (100 + (n % 5) - 2)) / 100;
        r.tolerancePct = 5;
        v.rows.push_back(r);
    }
    return v;
}

// The session's folder under `root`, with the files that are given.
inline std::string WriteSession(const std::string& root, const report::SessionInfo& info,
                                const std::optional<SettingsImage>& found, const std::optional<SettingsImage>& after,
                                const std::optional<report::Verification>& verification) {
    FileError error;
    const auto session = report::CreateSession(root, info, error);
    EXPECT_TRUE(session) << error.text;
    if (!session) return {};
    if (found) {
        EXPECT_TRUE(report::WriteFound(*session, *found, error)) << error.text;
    }
    if (after) {
        EXPECT_TRUE(report::WriteAfter(*session, *after, error)) << error.text;
    }
    if (verification) {
        EXPECT_TRUE(report::WriteVerification(*session, *verification, error)) << error.text;
    }
    return *session;
}

}  // namespace kbln::test
