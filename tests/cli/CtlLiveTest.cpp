// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl live: the crane state computed from the recorder's words and its
// settings area, one line a tick, until the count is done or Ctrl+C.

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "CtlTestSupport.h"
#include "cli/NumberText.h"
#include "measure/CraneState.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;
// Starts a simulated recorder, runs kbln04ctl live against it and checks the printed lines. The
// crane from Crane() is written to a settings file that the simulator loads, and each JSON line is
// then checked by taking its raw words back out, computing the state from them with the same
// settings and comparing the texts. The other tests cover an endless run stopped by SIGINT, a
// recorder with erased settings, and no recorder at all.
constexpr int kCom = 5;

// The telescopic truck crane of the complete computation in the crane state's tests.
SettingsImage Crane() {
    // Both the simulator and the expected values start from this image, so a change here moves
    // both sides together.
    SettingsImage s;
    for (const auto address : {A::BoomTelescopic, A::RodCompensation, A::LoadByPressure, A::AzimuthFitted})
        s.PutByte(address, 255);
    s.PutReal24(A::SupplyVolts, 10);
    s.PutReal24(A::RodRatio, 0.5L);
    // The calibration points lie on straight lines: 1, 2, 3 V for lengths 10, 20, 30; 1, 3, 5 V
    // for angles 0, 30, 60; 1, 2, 3 V for azimuths 0, 90, 180. A reading of 2 V thus stands for
    // length 20, angle 15 and azimuth 90.
    for (int k = 0; k < 3; ++k) {
        s.PutReal24(A::Point(A::LengthPointVolts, k), 1 + k);
        s.PutReal24(A::Point(A::LengthPoints, k), 10 + 10 * k);
        s.PutReal24(A::Point(A::AnglePointVolts, k), 1 + 2 * k);
        s.PutReal24(A::Point(A::AnglePoints, k), 30 * k);
        s.PutReal24(A::Point(A::AzimuthPointVolts, k), 1 + k);
        s.PutReal24(A::Point(A::AzimuthPoints, k), 90 * k);
        s.PutReal24(A::Point(A::DeflectionAngles, k), 0.1L * (k + 1));
        for (int j = 0; j < 3; ++j) {
            s.PutReal24(A::LoadOffsets(k, j), 1);
            // The nine values all differ, from 2.0 at k = 0, j = 0 to 3.2 at k = 2, j = 2, so
            // swapped indices would change the load.
            s.PutReal24(A::LoadSensitivities(k, j), 2 + 0.5L * j + 0.1L * k);
        }
    }
    s.PutReal24(A::LoadNorm, 1);
    s.PutReal24(A::RadiusNorms, 0.1L);
    // A Real24 takes three bytes, so + 3 is the next number of the same array.
    s.PutReal24(A::RadiusNorms + 3, 0.3L);
    s.PutReal24(A::RadiusOffset, -1);
    return s;
}

// The value runs up to the next comma or closing brace, which suits numbers and null but not
// arrays; Readings therefore takes "Words" by a pattern of its own. The key goes into the pattern
// as it is and must hold no regex signs. A missing key fails the test and gives an empty string.
std::string Member(const std::string& line, const std::string& key) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(line, m, std::regex("\"" + key + "\":([^,}]+)"))) << key << " in " << line;
    return m.size() > 1 ? m[1].str() : "";
}

// Turns a printed line back into the readings it was computed from: "Words":[512,7] would set
// Words[0] to 512 and Words[1] to 7. The loop stops at the end of the list or of the array,
// whichever comes first.
RawReadings Readings(const std::string& line) {
    RawReadings raw;
    std::smatch m;
    EXPECT_TRUE(std::regex_search(line, m, std::regex("\"Words\":\\[([0-9,]+)\\]"))) << line;
    std::stringstream words(m.size() > 1 ? m[1].str() : "");
    std::string word;
    for (std::size_t k = 0; k < raw.Words.size() && std::getline(words, word, ','); ++k)
        raw.Words[k] = static_cast<std::uint16_t>(std::stoul(word));
    raw.Inputs = static_cast<std::uint8_t>(std::stoul(Member(line, "Inputs")));
    return raw;
}

class CtlLiveTest : public CtlTest {
protected:
    // The simulator takes its settings from a file, so the image is written out first. The caller
    // keeps the returned pointer while the command runs.
    std::unique_ptr<sim::SimProcess> StartCrane() {
        const SettingsImage crane = Crane();
        WriteBytes(Path("recorder.krn"), Bytes(crane.Bytes().begin(), crane.Bytes().end()));
        return StartSim(kCom, {"--settings", Path("recorder.krn")});
    }
};

// Each line is the crane state computed from the words it shows and the
// settings the recorder holds.
TEST_F(CtlLiveTest, JsonLinesAreTheStateOfTheWordsAndTheRecorderSettings) {
    auto recorder = StartCrane();
    // No --port is given, so live has to find the recorder by itself.
    const CtlResult r = Run({"live", "--count", "3", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const std::string& line : lines) {
        CraneState expected;
        // The expected state is computed anew for each line from that line's own words, so the
        // readings may change from tick to tick.
        ComputeCraneState(Readings(line), Crane(), expected);
        EXPECT_EQ(Member(line, "RefWord"), std::to_string(expected.RefWord));
        EXPECT_EQ(Member(line, "ChartRow"), std::to_string(expected.ChartRow));
        const std::pair<const char*, long double> values[] = {
            {"PressureVolts", expected.PressureVolts}, {"NetPressureVolts", expected.NetPressureVolts},
            {"BoomLength", expected.BoomLength},       {"BoomAngle", expected.BoomAngle},
            {"Radius", expected.Radius},               {"Load", expected.Load},
            {"Capacity", expected.Capacity},           {"LoadPercent", expected.LoadPercent},
            {"Azimuth", expected.Azimuth},             {"DeflectedAngle", expected.DeflectedAngle}};
        // Texts are compared, not numbers, so there is no tolerance: a value must print to the
        // same digits as DecimalText gives.
        for (const auto& [key, value] : values) EXPECT_EQ(Member(line, key), ctl::DecimalText(value)) << key;
    }
}

TEST_F(CtlLiveTest, CtrlCEndsItCleanly) {
    auto recorder = StartCrane();
    const pid_t ctl = Spawn({"live"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Spawn leaves the program's output in ctl.out, which is read while the program still runs;
    // lines count only once they have reached the file.
    auto linesSoFar = [&] {
        const Bytes out = ReadBytes(Path("ctl.out"));
        return Lines(std::string(out.begin(), out.end())).size();
    };
    // Two lines show that the ticks are under way. After 20 s the signal goes out anyway, and the
    // check of the line count below then fails instead of the test hanging.
    while (linesSoFar() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(ctl, SIGINT);
    const CtlResult r = Wait(ctl);
    // A shell reports 128 plus the signal's number, and SIGINT is 2.
    EXPECT_EQ(r.ShellStatus(), 130) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = Lines(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("length ", 0), 0u) << lines[0];
}

// A blank recorder's settings are all 0xFF: nothing is computed from them,
// while the one-shot inputs are the recorder's own.
TEST_F(CtlLiveTest, ABlankRecorderHasNoDataToShow) {
    auto recorder = StartSim(kCom, {"--blank"});
    const CtlResult text = Run({"live", "--count", "2"});
    ASSERT_EQ(text.code, 0) << text.err;
    const auto lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 2u) << text.out;
    // The inputs are seven places, each a digit from 1 to 7 or an underscore, as in "1_3____".
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, std::regex("no data \\(erased\\)  inputs [1-7_]{7}"))) << line;
    const CtlResult json = Run({"live", "--count", "1", "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    for (const char* key : {"BoomLength", "Radius", "Load", "Capacity", "LoadPercent", "Azimuth", "PressureVolts", "ChartRow"})
        EXPECT_EQ(Member(json.out, key), "null") << key;
    EXPECT_NE(Member(json.out, "Inputs"), "null");
    // Guards the members not listed above too: no huge number made from erased bytes may appear
    // anywhere in the line.
    EXPECT_EQ(json.out.find("e+38"), std::string::npos) << json.out;
}

// No simulator is started, so the search finds nobody. Even with a count of 1 no line may come
// out, only the error.
TEST_F(CtlLiveTest, WithoutARecorderThereIsNothingToShow) {
    const CtlResult r = Run({"live", "--count", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Не удается установить связь с регистратором !"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kbln::test
