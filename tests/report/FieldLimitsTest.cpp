// SPDX-License-Identifier: GPL-3.0-or-later
// The settings rules keep the field limits the windows' edits keep: a sound
// file with one number moved to a bound, or one step of the stored format
// beyond it, is accepted or refused as the limits say.

#include "settings/FieldLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "report/NumberText.h"
#include "report/SettingsRules.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "support/DemoCrane.h"
#include "support/FieldNumbers.h"

namespace kbln::test {
namespace {

// The smallest step of a stored number at `bound`: 15 fraction bits below
// the leading one.
long double StoredStep(long double bound) { return std::ldexp(1.0L, bound == 0 ? -15 : std::ilogb(bound) - 15); }

struct Probe {
    const char* what;
    long double value;
    bool sound;
};

std::vector<Probe> ProbesOf(const FieldLimits& limits) {
    std::vector<Probe> probes{
        {"at the minimum", limits.min, !limits.minExcluded},
        {"a step below the minimum", limits.min - StoredStep(limits.min), false},
        {"at the maximum", limits.max, true},
        {"a step above the maximum", limits.max + StoredStep(limits.max), false},
    };
    if (limits.minExcluded) probes.push_back({"a step above the minimum", limits.min + StoredStep(limits.min), true});
    return probes;
}

class FieldLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadDemoCrane(demo_));
        ASSERT_TRUE(report::CheckSettings(demo_, SettingsAddr::FileBytes).empty()) << "the demo crane is sound";
    }
    SettingsImage demo_;
};

// The field's first number is read by the live computation whatever the
// crane's configuration, so the rules judge it on every crane.
TEST_F(FieldLimitsTest, TheRulesAcceptAFieldAtItsBoundsAndRefuseItAStepBeyond) {
    for (const FieldLimits& limits : kFieldLimits) {
        const SettingsField* field = FieldNamed(limits.field);
        ASSERT_NE(field, nullptr) << limits.field;
        const std::uint16_t at = NumberAddresses(*field).front();
        for (const Probe& p : ProbesOf(limits)) {
            SCOPED_TRACE(std::string(limits.field) + " " + p.what + ": " + report::Real24Text(p.value));
            SettingsImage image = demo_;
            image.PutReal24(at, p.value);
            ASSERT_EQ(image.GetReal24(at), p.value) << "the probe is a stored number";
            EXPECT_EQ(WithinLimits(limits, p.value), p.sound);
            const std::vector<report::Finding> findings = report::CheckSettings(image, SettingsAddr::FileBytes);
            if (p.sound) {
                EXPECT_TRUE(findings.empty()) << report::FindingLine(findings.front());
                continue;
            }
            ASSERT_EQ(findings.size(), 1u);
            EXPECT_EQ(findings[0].address, at);
            EXPECT_EQ(findings[0].field.rfind(limits.field, 0), 0u) << findings[0].field;
            EXPECT_EQ(findings[0].value, report::Real24Text(p.value));
        }
    }
}

// A rule's own words, what `check` and the write question tell, name the
// bounds the rule holds the field to: a changed limit cannot leave them stale.
TEST_F(FieldLimitsTest, TheRefusingRulesWordsNameTheBounds) {
    for (const FieldLimits& limits : kFieldLimits) {
        SCOPED_TRACE(std::string(limits.field));
        SettingsImage image = demo_;
        image.PutReal24(NumberAddresses(*FieldNamed(limits.field)).front(), limits.max + StoredStep(limits.max));
        const std::vector<report::Finding> findings = report::CheckSettings(image, SettingsAddr::FileBytes);
        ASSERT_EQ(findings.size(), 1u);
        const report::SettingsRule* rule = nullptr;
        for (const report::SettingsRule& r : report::SettingsRules())
            if (r.name == findings[0].rule) rule = &r;
        ASSERT_NE(rule, nullptr) << findings[0].rule;
        for (const long double bound : {limits.min, limits.max}) {
            const std::string text = report::Real24Text(bound);
            EXPECT_NE(std::string(rule->demand).find(text), std::string::npos) << rule->demand;
            EXPECT_NE(std::string(rule->wording).find(text), std::string::npos) << rule->wording;
        }
    }
}

}  // namespace
}  // namespace kbln::test
