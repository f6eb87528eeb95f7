// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl check: the demo crane passes and a faulty crane is told, the
// verdict as text, as JSON and as the exit code, and the help names every
// rule. The rules' own cases are in tests/report/SettingsRulesTest.cpp.

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "CtlTestSupport.h"
#include "cli/SettingsRules.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;
using Spoil = std::function<void(SettingsImage&)>;

// Fills the three bytes of a 24-bit number with 0xFF. They still decode to a number, about
// -1.7e38, so a rule has to recognise the value itself.
void Erase(SettingsImage& s, std::uint16_t address) {
    for (int k = 0; k < 3; ++k) s.Bytes()[address + k] = 0xFF;
}

// Sets the three points of a row that starts at base, with the addresses taken from A::Point.
void PutThree(SettingsImage& s, std::uint16_t base, long double a, long double b, long double c) {
    s.PutReal24(A::Point(base, 0), a);
    s.PutReal24(A::Point(base, 1), b);
    s.PutReal24(A::Point(base, 2), c);
}

class CtlCheckTest : public CtlTest {
protected:
    // A fatal failure here keeps the test body from running. The size has to be checked first,
    // because Demo() copies the whole of demo_ into an image of fixed size.
    void SetUp() override {
        CtlTest::SetUp();
        demo_ = ReadBytes(DemoPath());
        ASSERT_EQ(demo_.size(), A::FileBytes) << DemoPath();
    }
    // Returns a fresh image on each call, so what one test spoils does not reach demo_ or another
    // image.
    SettingsImage Demo() const {
        SettingsImage image;
        std::copy(demo_.begin(), demo_.end(), image.Bytes().begin());
        return image;
    }
    // Spoils a copy of the demo and writes its first FileBytes bytes as they are, so the file
    // keeps the regular length and differs from the demo just where spoil changed it.
    std::string SaveDemo(const std::string& name, const Spoil& spoil) {
        SettingsImage image = Demo();
        spoil(image);
        WriteBytes(Path(name), Bytes(image.Bytes().begin(), image.Bytes().begin() + A::FileBytes));
        return Path(name);
    }
    Bytes demo_;
};

TEST_F(CtlCheckTest, TheDemoCraneIsSound) {
    // The rules are asked directly first, then through the command, which tells a broken rule from
    // a fault in the printing.
    EXPECT_EQ(ctl::CheckSettings(Demo(), demo_.size()).size(), 0u);
    const CtlResult r = Run({"check", DemoPath()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "verdict: sound, all " + std::to_string(ctl::SettingsRules().size()) + " rules kept\n");
    EXPECT_EQ(r.err, "");
}

// A finding's line in the language of the run: in Russian what is wrong is
// the rule's own wording, as the windowed program asks before a write.
TEST_F(CtlCheckTest, AFindingReadsInTheLanguageOfTheRun) {
    // The same change is made to the file and to an image in memory. The finding computed here
    // from the image then supplies the field, value and wording that the command must print for
    // the file.
    const Spoil unnormalised = [](SettingsImage& s) { s.PutReal24(A::LoadSensitivities(0, 2), 0.99); };
    const std::string path = SaveDemo("unnormalised.krn", unnormalised);
    SettingsImage image = Demo();
    unnormalised(image);
    const std::vector<ctl::Finding> findings = ctl::CheckSettings(image, A::FileBytes);
    // Fatal, because findings[0] is read next.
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
        // rfind with position 0 matches at the start of the output alone, so this asks that the
        // finding's line comes first; the verdict after it is left open.
        EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << r.out;
    }
}

// One line per finding with its field, address and value, then the verdict.
TEST_F(CtlCheckTest, AFaultyFileIsToldLineByLineAndExitsWithOne) {
    const std::string file = SaveDemo("faulty.krn", [](SettingsImage& s) {
        // 1, 0.5, 9 falls and then rises, so it is monotonic in neither direction. The radii 4, 8,
        // 8 fail through the equal pair, since the rise must be strict.
        PutThree(s, A::LengthPointVolts, 1, 0.5, 9);
        PutThree(s, A::CapacityRow(1) + A::CapacityRowRadii, 4, 8, 8);
    });
    const CtlResult r = Run({"check", file});
    EXPECT_EQ(r.code, 1) << r.err;
    // The finding at 4096 stands before the one at 720, so the findings do not come in order of
    // address.
    EXPECT_EQ(r.out,
              "LengthPointVolts at 4096 = 1  0.5  9: the voltages neither rise nor fall strictly "
              "(length-volts-monotonic)\n"
              "CapacityTable[1].Radii at 720 = 4  8  8: the radii do not rise strictly (capacity-radii-rising)\n"
              "verdict: faulty, 2 findings: not fit to go into a crane\n");
}

TEST_F(CtlCheckTest, JsonHoldsTheVerdictAndEveryFinding) {
    const std::string file = SaveDemo("faulty.krn", [](SettingsImage& s) {
        Erase(s, A::LoadNorm);
        // 0x98 is the byte value that Windows-1251 leaves without a character.
        s.Bytes()[A::ChannelName(1) + 1] = 0x98;
    });
    const CtlResult r = Run({"check", "--json", file});
    EXPECT_EQ(r.code, 1) << r.err;
    // The output goes through a file, which spares quoting the JSON for the shell.
    WriteBytes(Path("check.json"), Bytes(r.out.begin(), r.out.end()));
    const char* python = std::getenv("KBLN04_PYTHON");
    // The script gets the JSON file, the checked path and the number of rules as sys.argv[1] to
    // [3]. Single quotes keep the shell from touching the Python text, and a failed assert makes
    // the interpreter exit with a code other than 0.
    const std::string check =
        std::string(python ? python : KBLN_PYTHON) +
        " -c 'import json,sys; d=json.load(open(sys.argv[1])); f=d[\"findings\"]; "
        "assert d[\"verdict\"] == \"faulty\" and d[\"file\"] == sys.argv[2] and d[\"rules\"] == int(sys.argv[3]); "
        "assert [(x[\"rule\"], x[\"field\"], x[\"address\"]) for x in f] == "
        "[(\"erased-number\", \"LoadNorm\", 2970), (\"text-encoding\", \"OneShotChannelNames[1]\", 3039)], f; "
        "assert f[1][\"value\"] == \"0x98\" and f[0][\"value\"].startswith(\"-1.7\")' " +
        Path("check.json") + " " + file + " " + std::to_string(ctl::SettingsRules().size());
    EXPECT_EQ(std::system(check.c_str()), 0) << r.out;

    // A sound file still has the findings key, with an empty array, so a reader need not test for
    // it.
    const CtlResult sound = Run({"check", "--json", DemoPath()});
    EXPECT_EQ(sound.code, 0);
    EXPECT_EQ(sound.out, "{\"file\":\"" + DemoPath() + "\",\"verdict\":\"sound\",\"rules\":" +
                             std::to_string(ctl::SettingsRules().size()) + ",\"findings\":[]}\n");
}

// A file that cannot be read is not judged: 1 would say "faulty".
TEST_F(CtlCheckTest, AFileThatCannotBeJudgedExitsWithTwo) {
    // A directory exists under its name but cannot be read as a file, a different failure from a
    // missing name.
    std::filesystem::create_directory(Path("folder.krn"));
    for (const std::string& file : {Path("missing.krn"), Path("folder.krn")}) {
        const CtlResult r = Run({"check", file});
        EXPECT_EQ(r.code, 2) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_NE(r.err, "") << file;
    }
    // No file, two files and an option that check does not take: usage errors share the code 2
    // with unreadable files, apart from the verdicts 0 and 1.
    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{"check"}, {"check", "a.krn", "b.krn"}, {"check", "--port", "3", "a.krn"}})
        EXPECT_EQ(Run(usage).code, 2) << usage.size();
}

// The help names every rule, what it asks and where it comes from.
TEST_F(CtlCheckTest, HelpTellsEachRuleAndItsOrigin) {
    const CtlResult r = Run({"check", "--help"});
    EXPECT_EQ(r.code, 0);
    // The line breaks on both sides ask for the name on a line of its own, so a rule whose name is
    // part of a longer one is not found there by mistake.
    for (const ctl::SettingsRule& rule : ctl::SettingsRules())
        EXPECT_NE(r.out.find("\n  " + std::string(rule.name) + "\n"), std::string::npos) << rule.name;
    std::size_t origins = 0;
    // The step by one moves past the match just counted; without it find would return the same
    // position for ever.
    for (std::size_t at = 0; (at = r.out.find("    from: ", at)) != std::string::npos; ++at) ++origins;
    EXPECT_EQ(origins, ctl::SettingsRules().size());
    // Counts characters of UTF-8 text by leaving out continuation bytes, those of the form
    // 10xxxxxx. A Cyrillic letter such as D0 A1 counts once: D0 & 0xC0 is 0xC0, A1 & 0xC0 is 0x80.
    const auto characters = [](const std::string& line) {
        return std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    for (const std::string& line : Lines(r.out)) EXPECT_LE(characters(line), 79) << line;
    EXPECT_NE(Run({"--help"}).out.find("check FILE.krn"), std::string::npos);
}

}  // namespace
}  // namespace kbln::test
