// SPDX-License-Identifier: GPL-3.0-or-later
// The settings rules that kbln04, kbln04ctl and the report share: a crane with
// one field spoiled breaks exactly the rule that field breaks, every rule has
// such a case, and each rule has Russian words of its own, by which a finding
// is told with the field and the value that `kbln04ctl check` names.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "report/NumberText.h"
#include "report/SettingsRules.h"
#include "support/DemoCrane.h"
#include "settings/AT24WP_Fun.h"
#include "settings/FileIo.h"
#include "settings/Layout.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;
using Spoil = std::function<void(SettingsImage&)>;

void Erase(SettingsImage& s, std::uint16_t address) {
    for (int k = 0; k < 3; ++k) s.Bytes()[address + k] = 0xFF;
}

// Writes three consecutive numbers of a table, with A::Point turning the index into the address of
// each one.
void PutThree(SettingsImage& s, std::uint16_t base, long double a, long double b, long double c) {
    for (int k = 0; k < 3; ++k) s.PutReal24(A::Point(base, k), k == 0 ? a : k == 1 ? b : c);
}

// Every row of the table in use: the first row's radii and capacities in each,
// all of one mode, the boom length rising from row to row.
void FillTheTable(SettingsImage& s) {
    auto& bytes = s.Bytes();
    for (int r = 1; r < A::CapacityRowsMax; ++r)
        std::copy_n(bytes.begin() + A::CapacityRow(0), A::CapacityRowSize, bytes.begin() + A::CapacityRow(r));
    for (int r = 0; r < A::CapacityRowsMax; ++r) s.PutReal24(A::CapacityRow(r) + A::CapacityRowLength, 10 + 0.5L * r);
    s.PutByte(A::CapacityRowCount, A::CapacityRowsMax);
}

std::set<std::string> RulesFound(const std::vector<report::Finding>& findings) {
    std::set<std::string> rules;
    for (const report::Finding& f : findings) rules.insert(f.rule);
    return rules;
}

// The demo crane spoiled in one place, and the one rule that place breaks.
struct SpoiledField {
    const char* what;
    Spoil spoil;
    const char* rule;  // nullptr: nothing wrong for this crane
    std::size_t length = A::FileBytes;
};

const SpoiledField kSpoiledFields[] = {
    {"a file cut short of the unnamed tail", [](SettingsImage&) {}, "file-length", 4900},
    {"a file longer than the image", [](SettingsImage&) {}, "file-length", SettingsImage::Size + 1},
    {"length voltages falling back", [](SettingsImage& s) { PutThree(s, A::LengthPointVolts, 1, 0.5, 9); },
     "length-volts-monotonic"},
    {"angle voltages with a flat end", [](SettingsImage& s) { PutThree(s, A::AnglePointVolts, 1.9, 5, 5); },
     "angle-volts-monotonic"},
    {"azimuth voltages turning", [](SettingsImage& s) { PutThree(s, A::AzimuthPointVolts, 0.5, 5, 3); },
     "azimuth-volts-monotonic"},
    {"length points out of order", [](SettingsImage& s) { PutThree(s, A::LengthPoints, 10, 30, 20); },
     "length-points-rising"},
    {"angle points with two equal", [](SettingsImage& s) { PutThree(s, A::AnglePoints, 10, 10, 78); },
     "angle-points-rising"},
    {"azimuth points turning", [](SettingsImage& s) { PutThree(s, A::AzimuthPoints, 0, 180, 90); },
     "azimuth-points-monotonic"},
    {"the load norm erased", [](SettingsImage& s) { Erase(s, A::LoadNorm); }, "erased-number"},
    {"an offset of the far row erased", [](SettingsImage& s) { Erase(s, A::LoadOffsets(2, 1)); }, "erased-number"},
    {"the rod ratio erased", [](SettingsImage& s) { Erase(s, A::RodRatio); }, "erased-number"},
    {"the matrix not normalised", [](SettingsImage& s) { s.PutReal24(A::LoadSensitivities(0, 2), 0.99); },
     "sensitivity-normalised"},
    {"a sensitivity beyond the cells' range", [](SettingsImage& s) { s.PutReal24(A::LoadSensitivities(2, 0), 10.5); },
     "sensitivity-range"},
    {"angle tolerances crossed",
     [](SettingsImage& s) { s.PutReal24(A::ToleranceMin(A::ToleranceChannel::Angle), 9.6); }, "tolerances-ordered"},
    {"rod tolerances equal",
     [](SettingsImage& s) { s.PutReal24(A::ToleranceMax(A::ToleranceChannel::RodPressure), 0.5); },
     "tolerances-ordered"},
    {"no supply", [](SettingsImage& s) { s.PutReal24(A::SupplyVolts, 0); }, "supply-volts"},
    {"a supply of 24.01 V, above the sensors' 24", [](SettingsImage& s) { s.PutReal24(A::SupplyVolts, 24.01L); },
     "supply-volts"},
    {"a supply of 24 V, the most the sensors take", [](SettingsImage& s) { s.PutReal24(A::SupplyVolts, 24); },
     nullptr},
    {"101 capacity rows", [](SettingsImage& s) { s.PutByte(A::CapacityRowCount, 101); }, "capacity-row-count"},
    {"no capacity row", [](SettingsImage& s) { s.PutByte(A::CapacityRowCount, 0); }, "capacity-row-count"},
    {"a full table of 100 rows", FillTheTable, nullptr},
    {"a row as long as the one before",
     [](SettingsImage& s) { s.PutReal24(A::CapacityRow(2) + A::CapacityRowLength, 20); }, "capacity-lengths-rising"},
    {"a row's radii with two equal",
     [](SettingsImage& s) { PutThree(s, A::CapacityRow(1) + A::CapacityRowRadii, 4, 8, 8); }, "capacity-radii-rising"},
    {"a row's capacity rising",
     [](SettingsImage& s) { PutThree(s, A::CapacityRow(3) + A::CapacityRowLoads, 9, 5, 5.5); }, "capacity-falling"},
    {"a row's capacities flat at first",
     [](SettingsImage& s) { PutThree(s, A::CapacityRow(0) + A::CapacityRowLoads, 25, 25, 5.5); }, "capacity-falling"},
    {"a channel name's length beyond its field", [](SettingsImage& s) { s.Bytes()[A::ChannelName(3)] = 5; },
     "text-length"},
    {"the capacity text's length byte erased", [](SettingsImage& s) { s.Bytes()[A::CapacityText] = 0xFF; },
     "text-length"},
    {"0x98 in the capacity text", [](SettingsImage& s) { s.Bytes()[A::CapacityText + 3] = 0x98; }, "text-encoding"},
    {"a tab in a channel name", [](SettingsImage& s) { s.Bytes()[A::ChannelName(0) + 2] = '\t'; }, "text-encoding"},
    {"DEL in a channel name", [](SettingsImage& s) { s.Bytes()[A::ChannelName(0) + 1] = 0x7F; }, "text-encoding"},
    {"a cylinder longer than both mounts", [](SettingsImage& s) { s.PutReal24(A::CylinderLengthC, 5.01); },
     "boom-triangle"},
    // What the crane's configuration does not use is not judged.
    {"length voltages of a boom of constant length",
     [](SettingsImage& s) {
         s.PutByte(A::BoomTelescopic, 0);
         PutThree(s, A::LengthPointVolts, 1, 0.5, 9);
         PutThree(s, A::LengthPoints, 10, 30, 20);
         Erase(s, A::LoadOffsets(2, 1));
     },
     nullptr},
    {"azimuth calibration without an azimuth sensor",
     [](SettingsImage& s) {
         s.PutByte(A::AzimuthFitted, 0);
         PutThree(s, A::AzimuthPointVolts, 0.5, 5, 3);
         Erase(s, A::Point(A::AzimuthPoints, 1));
     },
     nullptr},
    {"a load matrix the rope force does not read",
     [](SettingsImage& s) {
         s.PutByte(A::LoadByPressure, 0);
         s.PutReal24(A::LoadSensitivities(0, 2), 20);
         s.PutReal24(A::CylinderLengthC, 9);
         Erase(s, A::RodRatio);
     },
     nullptr},
    {"rows of two modes each rising in length",
     [](SettingsImage& s) {
         s.PutByte(A::CapacityRow(2), 2);
         s.PutByte(A::CapacityRow(3), 2);
         s.PutReal24(A::CapacityRow(2) + A::CapacityRowLength, 15);
     },
     nullptr},
    {"rows beyond the count", [](SettingsImage& s) { s.PutByte(A::CapacityRowCount, 2); }, nullptr},
};

// Every rule of the table is broken by a case above: a rule added without
// one fails here by its name.
TEST(SettingsRuleCases, EveryRuleHasASpoiledFieldThatBreaksIt) {
    std::set<std::string> broken;
    for (const SpoiledField& c : kSpoiledFields)
        if (c.rule) broken.insert(c.rule);
    for (const report::SettingsRule& rule : report::SettingsRules())
        EXPECT_TRUE(broken.count(rule.name)) << rule.name << " has no case in kSpoiledFields";
}

// A set insert reports false for a string it already holds, so the second of two rules with the
// same wording fails here and is named in the message.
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

// Each case spoils the demo crane in one place: the check finds that rule
// and no other, so every rule is seen to work and to keep to its own field.
TEST_F(SettingsRulesTest, EachSpoiledFieldBreaksExactlyItsRule) {
    for (const auto& c : kSpoiledFields) {
        SCOPED_TRACE(c.what);
        SettingsImage image = demo_;
        c.spoil(image);
        const auto findings = report::CheckSettings(image, c.length);
        EXPECT_EQ(RulesFound(findings), c.rule ? std::set<std::string>{c.rule} : std::set<std::string>{});
    }
}

// A finding about numbers of the settings carries each with its address, in
// the order of its value, so that the windows can name each in their words;
// one about the file, a count or a text's bytes carries none.
TEST_F(SettingsRulesTest, AFindingOfNumbersCarriesEachWithItsAddress) {
    const std::set<std::string> notNumbers = {"file-length", "capacity-row-count", "text-length", "text-encoding"};
    int numbers = 0;
    for (const auto& c : kSpoiledFields) {
        SCOPED_TRACE(c.what);
        SettingsImage image = demo_;
        c.spoil(image);
        for (const report::Finding& f : report::CheckSettings(image, c.length)) {
            EXPECT_EQ(f.numbers.empty(), notNumbers.contains(f.rule)) << f.rule;
            if (f.numbers.empty()) continue;
            std::string value;
            for (const auto& [address, text] : f.numbers) {
                EXPECT_EQ(text, report::Real24Text(image.GetReal24(address))) << address;
                value += (value.empty() ? "" : "  ") + text;
                ++numbers;
            }
            EXPECT_EQ(value, f.value);
            EXPECT_EQ(f.numbers.front().first, f.address);
        }
    }
    EXPECT_GT(numbers, 20);
}

// Each case spoils one thing and expects exactly one finding, so the demo settings must give none
// of their own. The last case leaves the image alone and passes only a shorter length, 4900
// instead of 4938.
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
        // A fresh copy for each case keeps the damage of one out of the next.
        SettingsImage image = demo_;
        c.spoil(image);
        const std::vector<report::Finding> findings = report::CheckSettings(image, c.length);
        // This has to be an assertion that stops the test, since the next line reads the first
        // element.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(report::FindingLine(findings[0]), c.line);
    }
}

}  // namespace
}  // namespace kbln::test
