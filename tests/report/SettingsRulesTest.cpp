// SPDX-License-Identifier: GPL-3.0-or-later
// The settings rules as the windowed program words them: each rule in Russian
// words of its own, and a finding told by them with the field and the value
// that `kbln04ctl check` names.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "report/SettingsRules.h"
#include "support/DemoCrane.h"
#include "settings/AT24WP_Fun.h"
#include "settings/FileIo.h"
#include "settings/Layout.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;

TEST(SettingsRuleWords, EveryRuleHasRussianWordsOfItsOwn) {
    std::set<std::string> seen;
    for (const report::SettingsRule& rule : report::SettingsRules()) {
        const std::string words = rule.wording;
        EXPECT_TRUE(seen.insert(words).second) << rule.name << " shares its words";
        // Cyrillic letters take two bytes in UTF-8, the first 0xD0 or 0xD1.
        EXPECT_NE(words.find_first_of("\xD0\xD1"), std::string::npos) << rule.name;
    }
}

class SettingsRulesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(test::LoadDemoCrane(demo_)); }
    SettingsImage demo_;
};

void PutThree(SettingsImage& s, std::uint16_t base, long double a, long double b, long double c) {
    for (int k = 0; k < 3; ++k) s.PutReal24(A::Point(base, k), k == 0 ? a : k == 1 ? b : c);
}

TEST_F(SettingsRulesTest, AFindingIsToldByItsRulesWordsWithTheFieldAndItsValue) {
    const struct {
        const char* what;
        void (*spoil)(SettingsImage&);
        std::size_t length;
        const char* line;
    } cases[] = {
        {"angle voltages with a flat end", [](SettingsImage& s) { PutThree(s, A::AnglePointVolts, 1.9, 5, 5); },
         A::FileBytes,
         "Юстировка угла стрелы: напряжения точек не возрастают и не убывают строго (AnglePointVolts = 1.9  5  5)"},
        {"a supply just above 24 V", [](SettingsImage& s) { s.PutReal24(A::SupplyVolts, 24.01L); }, A::FileBytes,
         "Датчики: напряжение питания датчиков не больше 0 В или больше 24 В (SupplyVolts = 24.01)"},
        {"a row's radii with two equal",
         [](SettingsImage& s) { PutThree(s, A::CapacityRow(1) + A::CapacityRowRadii, 4, 8, 8); }, A::FileBytes,
         "Грузоподъемность: вылеты строки не возрастают строго (CapacityTable[1].Radii = 4  8  8)"},
        {"a file cut short", [](SettingsImage&) {}, 4900, "Файл установок не 4938 байт (file = 4900 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsImage image = demo_;
        c.spoil(image);
        const std::vector<report::Finding> findings = report::CheckSettings(image, c.length);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(report::FindingLine(findings[0]), c.line);
    }
}

}  // namespace
}  // namespace kbln::test
