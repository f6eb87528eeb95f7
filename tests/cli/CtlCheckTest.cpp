// kbln04ctl check: the demo crane passes, and a crane with one field spoiled
// is faulty by exactly the rule that field breaks; the verdict as text, as
// JSON and as the exit code.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "CtlTestSupport.h"
#include "cli/SettingsRules.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;
using Spoil = std::function<void(SettingsImage&)>;

void Erase(SettingsImage& s, std::uint16_t address) {
    for (int k = 0; k < 3; ++k) s.Bytes()[address + k] = 0xFF;
}

void PutThree(SettingsImage& s, std::uint16_t base, long double a, long double b, long double c) {
    s.PutReal24(A::Point(base, 0), a);
    s.PutReal24(A::Point(base, 1), b);
    s.PutReal24(A::Point(base, 2), c);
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

std::set<std::string> RulesFound(const std::vector<ctl::Finding>& findings) {
    std::set<std::string> rules;
    for (const ctl::Finding& f : findings) rules.insert(f.rule);
    return rules;
}

class CtlCheckTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        demo_ = ReadBytes(DemoPath());
        ASSERT_EQ(demo_.size(), A::FileBytes) << DemoPath();
    }
    SettingsImage Demo() const {
        SettingsImage image;
        std::copy(demo_.begin(), demo_.end(), image.Bytes().begin());
        return image;
    }
    std::string SaveDemo(const std::string& name, const Spoil& spoil) {
        SettingsImage image = Demo();
        spoil(image);
        WriteBytes(Path(name), Bytes(image.Bytes().begin(), image.Bytes().begin() + A::FileBytes));
        return Path(name);
    }
    Bytes demo_;
};

TEST_F(CtlCheckTest, TheDemoCraneIsSound) {
    EXPECT_EQ(ctl::CheckSettings(Demo(), demo_.size()).size(), 0u);
    const CtlResult r = Run({"check", DemoPath()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "verdict: sound, all " + std::to_string(ctl::SettingsRules().size()) + " rules kept\n");
    EXPECT_EQ(r.err, "");
}

// A finding's line in the language of the run: in Russian what is wrong is
// the rule's own wording, as the windowed program asks before a write.
TEST_F(CtlCheckTest, AFindingReadsInTheLanguageOfTheRun) {
    const Spoil unnormalised = [](SettingsImage& s) { s.PutReal24(A::LoadSensitivities(0, 2), 0.99); };
    const std::string path = SaveDemo("unnormalised.krn", unnormalised);
    SettingsImage image = Demo();
    unnormalised(image);
    const std::vector<ctl::Finding> findings = ctl::CheckSettings(image, A::FileBytes);
    ASSERT_EQ(findings.size(), 1u);
    const ctl::Finding& f = findings[0];
    const struct {
        std::vector<std::string> language;
        std::string line;
    } cases[] = {
        {{"LANG=C"}, f.field + " at " + std::to_string(*f.address) + " = " + f.value + ": " + f.problem + " (" + f.rule + ")\n"},
        {{"LANG=ru_RU.UTF-8"},
         f.field + " по адресу " + std::to_string(*f.address) + " = " + f.value + ": " + f.wording + " (" + f.rule + ")\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language[0]);
        language_ = c.language;
        const CtlResult r = Run({"check", path});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << r.out;
    }
}

// Each case spoils the demo crane in one place: the check finds that rule
// and no other, so every rule is seen to work and to keep to its own field.
TEST_F(CtlCheckTest, EachSpoiledFieldBreaksExactlyItsRule) {
    const struct {
        const char* what;
        Spoil spoil;
        const char* rule;  // nullptr: nothing wrong for this crane
        std::size_t length = A::FileBytes;
    } cases[] = {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsImage image = Demo();
        c.spoil(image);
        const auto findings = ctl::CheckSettings(image, c.length);
        EXPECT_EQ(RulesFound(findings), c.rule ? std::set<std::string>{c.rule} : std::set<std::string>{});
    }
}

// One line per finding with its field, address and value, then the verdict.
TEST_F(CtlCheckTest, AFaultyFileIsToldLineByLineAndExitsWithOne) {
    const std::string file = SaveDemo("faulty.krn", [](SettingsImage& s) {
        PutThree(s, A::LengthPointVolts, 1, 0.5, 9);
        PutThree(s, A::CapacityRow(1) + A::CapacityRowRadii, 4, 8, 8);
    });
    const CtlResult r = Run({"check", file});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out,
              "LengthPointVolts at 4096 = 1  0.5  9: the voltages neither rise nor fall strictly "
              "(length-volts-monotonic)\n"
              "CapacityTable[1].Radii at 720 = 4  8  8: the radii do not rise strictly (capacity-radii-rising)\n"
              "verdict: faulty, 2 findings: not fit to go into a crane\n");
}

TEST_F(CtlCheckTest, JsonHoldsTheVerdictAndEveryFinding) {
    const std::string file = SaveDemo("faulty.krn", [](SettingsImage& s) {
        Erase(s, A::LoadNorm);
        s.Bytes()[A::ChannelName(1) + 1] = 0x98;
    });
    const CtlResult r = Run({"check", "--json", file});
    EXPECT_EQ(r.code, 1) << r.err;
    WriteBytes(Path("check.json"), Bytes(r.out.begin(), r.out.end()));
    const char* python = std::getenv("KBLN04_PYTHON");
    const std::string check =
        std::string(python ? python : KBLN_PYTHON) +
        " -c 'import json,sys; d=json.load(open(sys.argv[1])); f=d[\"findings\"]; "
        "assert d[\"verdict\"] == \"faulty\" and d[\"file\"] == sys.argv[2] and d[\"rules\"] == int(sys.argv[3]); "
        "assert [(x[\"rule\"], x[\"field\"], x[\"address\"]) for x in f] == "
        "[(\"erased-number\", \"LoadNorm\", 2970), (\"text-encoding\", \"OneShotChannelNames[1]\", 3039)], f; "
        "assert f[1][\"value\"] == \"0x98\" and f[0][\"value\"].startswith(\"-1.7\")' " +
        Path("check.json") + " " + file + " " + std::to_string(ctl::SettingsRules().size());
    EXPECT_EQ(std::system(check.c_str()), 0) << r.out;

    const CtlResult sound = Run({"check", "--json", DemoPath()});
    EXPECT_EQ(sound.code, 0);
    EXPECT_EQ(sound.out, "{\"file\":\"" + DemoPath() + "\",\"verdict\":\"sound\",\"rules\":" +
                             std::to_string(ctl::SettingsRules().size()) + ",\"findings\":[]}\n");
}

// A file that cannot be read is not judged: 1 would say "faulty".
TEST_F(CtlCheckTest, AFileThatCannotBeJudgedExitsWithTwo) {
    std::filesystem::create_directory(Path("folder.krn"));
    for (const std::string& file : {Path("missing.krn"), Path("folder.krn")}) {
        const CtlResult r = Run({"check", file});
        EXPECT_EQ(r.code, 2) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_NE(r.err, "") << file;
    }
    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{"check"}, {"check", "a.krn", "b.krn"}, {"check", "--port", "3", "a.krn"}})
        EXPECT_EQ(Run(usage).code, 2) << usage.size();
}

// The help names every rule, what it asks and where it comes from.
TEST_F(CtlCheckTest, HelpTellsEachRuleAndItsOrigin) {
    const CtlResult r = Run({"check", "--help"});
    EXPECT_EQ(r.code, 0);
    for (const ctl::SettingsRule& rule : ctl::SettingsRules())
        EXPECT_NE(r.out.find("\n  " + std::string(rule.name) + "\n"), std::string::npos) << rule.name;
    std::size_t origins = 0;
    for (std::size_t at = 0; (at = r.out.find("    from: ", at)) != std::string::npos; ++at) ++origins;
    EXPECT_EQ(origins, ctl::SettingsRules().size());
    const auto characters = [](const std::string& line) {
        return std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    for (const std::string& line : Lines(r.out)) EXPECT_LE(characters(line), 79) << line;
    EXPECT_NE(Run({"--help"}).out.find("check FILE.krn"), std::string::npos);
}

}  // namespace
}  // namespace kbln::test
