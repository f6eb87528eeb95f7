// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's control of the simulated crane: the commanded motion in the
// model, and kbln04-sim's control socket as people and tests drive it, with
// the frames on the line telling the same story.

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "link/COM_PORT.h"
#include "link/Commands.h"
#include "link/Pribor_Fun.h"
#include "settings/Layout.h"
#include "sim/ControlSocket.h"
#include "sim/CraneModel.h"
#include "sim/LiveCrane.h"
#include "sim/OperatorControl.h"
#include "sim/SimProcess.h"
#include "support/TempFolder.h"

namespace kbln::sim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr DateTime kStart{2024, 5, 6, 8, 0, 0};
constexpr double kStep = LiveCrane::StepSeconds;

// --- The model ---------------------------------------------------------------

struct Spot {
    double length, angle, azimuth;
};

// A crane stepped as the simulator steps it.
class CommandedCraneTest : public ::testing::Test {
protected:
    void Step(LiveCrane& c, RecorderMemory& m) { c.Advance(m, kStep, kStart); }
    // Steps until `done`; the simulated seconds it took, or -1 after `limit`.
    double RunUntil(const std::function<bool()>& done, double limit = 600) {
        for (double t = 0; t <= limit; t += kStep) {
            if (done()) return t;
            Step(crane, memory);
        }
        return -1;
    }
    void MoveTo(const Spot& s) { crane.MoveTo(s.length, s.angle, s.azimuth); }
    std::uint32_t RamCounter(RamCounterSlot slot) const {
        return GetLe(memory.ram, RamAddr::RamCounter(static_cast<int>(slot)), 4);
    }

    RecorderMemory memory;
    LiveCrane crane{5};
};

// Each axis moves at its own speed, all at once: the slowest decides. Slewing
// takes the shorter way round, across 0 when that is shorter.
TEST_F(CommandedCraneTest, MovesAtTheCraneSpeedsAndStandsExactlyThere) {
    struct Case {
        Spot from, to;
    } cases[] = {
        {{10, 20, 0}, {30, 25, 10}},      // telescoping decides
        {{20, 10, 0}, {21, 70, 5}},       // luffing decides
        {{20, 45, 350}, {20, 45, 10}},    // across 0
        {{20, 45, 10}, {20, 45, 350}},    // back across 0
        {{15, 80, 0}, {15, 0, 180}},      // half a turn, the boom laid down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.length << " m " << c.to.angle << " deg " << c.to.azimuth);
        MoveTo(c.from);
        ASSERT_GE(RunUntil([&] { return crane.StandsAsCommanded(); }), 0);
        MoveTo(c.to);
        const double slew = std::fabs(std::remainder(c.to.azimuth - c.from.azimuth, 360.0));
        const double expected = std::max({std::fabs(c.to.length - c.from.length) / crane::TelescopeSpeed,
                                          std::fabs(c.to.angle - c.from.angle) / crane::LuffSpeed,
                                          slew / crane::SlewSpeed});
        double farthest = 0;  // from the start, the short way
        const double took = RunUntil([&] {
            farthest = std::max(farthest, std::fabs(std::remainder(crane.Pose().azimuth - c.from.azimuth, 360.0)));
            return crane.StandsAsCommanded();
        });
        EXPECT_NEAR(took, expected, 1.5 * kStep);
        EXPECT_LE(farthest, slew + 1e-9);
        EXPECT_EQ(crane.Pose().boomLength, c.to.length);
        EXPECT_EQ(crane.Pose().boomAngle, c.to.angle);
        EXPECT_EQ(crane.Pose().azimuth, c.to.azimuth);
    }
}

// Held for five minutes, the crane does afterwards exactly what a twin that
// was never held does, five minutes later; meanwhile nothing of it moves, not
// even a one-shot input, while the recorder goes on counting its hours.
TEST_F(CommandedCraneTest, HoldPausesTheWorkAndWorkResumesItWhereItStopped) {
    constexpr double kWorkFirst = 600, kHeld = 300, kAfter = 1800;
    RecorderMemory twinMemory;
    LiveCrane twin{5};
    std::vector<CranePose> twinPoses;
    for (double t = 0; t < kWorkFirst + kAfter; t += kStep) {
        Step(twin, twinMemory);
        twinPoses.push_back(twin.Pose());
    }
    std::size_t step = 0;
    for (; step < static_cast<std::size_t>(kWorkFirst / kStep); ++step) Step(crane, memory);
    crane.Hold();
    const CranePose held = crane.Pose();
    const std::uint32_t hoursBefore = RamCounter(RamCounterSlot::OperatingSeconds);
    for (double t = 0; t < kHeld; t += kStep) {
        Step(crane, memory);
        ASSERT_EQ(crane.Pose().boomLength, held.boomLength);
        ASSERT_EQ(crane.Pose().boomAngle, held.boomAngle);
        ASSERT_EQ(crane.Pose().azimuth, held.azimuth);
        ASSERT_EQ(crane.Pose().load, held.load);
        ASSERT_EQ(crane.Pose().inputs, held.inputs);
    }
    EXPECT_EQ(RamCounter(RamCounterSlot::OperatingSeconds), hoursBefore + kHeld);
    crane.Work();
    EXPECT_FALSE(crane.Command());
    int moved = 0;
    for (; step < twinPoses.size(); ++step) {
        Step(crane, memory);
        const CranePose& expected = twinPoses[step];
        ASSERT_EQ(crane.Pose().boomLength, expected.boomLength) << step;
        ASSERT_EQ(crane.Pose().boomAngle, expected.boomAngle) << step;
        ASSERT_EQ(crane.Pose().azimuth, expected.azimuth) << step;
        ASSERT_EQ(crane.Pose().load, expected.load) << step;
        ASSERT_EQ(crane.Pose().inputs, expected.inputs) << step;
        moved += crane.Pose().boomAngle != held.boomAngle;
    }
    EXPECT_GT(moved, 1000) << "the crane works again";
}

// Any change of the load takes the crane's take-up time; hanging one and
// setting it down is a load cycle to the recorder like any other.
TEST_F(CommandedCraneTest, HangsALoadAtTheTakeUpPaceAndTheRecorderCountsTheLift) {
    crane.Hold();
    MoveTo({20, 45, 90});
    ASSERT_GE(RunUntil([&] { return crane.StandsAsCommanded(); }), 0);
    for (double tonnes : {5.0, 2.0, 12.5, 0.0}) {
        SCOPED_TRACE(tonnes);
        crane.HangLoad(tonnes);
        EXPECT_NEAR(RunUntil([&] { return crane.HoldsCommandedLoad(); }), crane::LoadRampSeconds, 1.5 * kStep);
        EXPECT_EQ(crane.Pose().load, tonnes);
        EXPECT_TRUE(crane.StandsAsCommanded()) << "the load does not move the boom";
    }
    EXPECT_EQ(GetLe(memory.storage, StorageAddr::TotalCycles, 4), 1u) << "one lift, counted from erased";
    EXPECT_EQ(RamCounter(RamCounterSlot::Cycles), 1u);
}

// A command that waits for the crane is answered once the crane gets there,
// or with an error once another command changed that part of the target; a
// command on the other part leaves it waiting.
TEST(OperatorControlTest, AWaitingCommandAnswersOnArrivalOrWhenItsTargetChanges) {
    struct Case {
        const char* first;
        const char* then;
        bool firstArrives;
    } cases[] = {
        {"pose 30 70 180", "truth", true},
        {"pose 30 70 180", "pose 30 70 180", true},
        {"pose 30 70 180", "load 3", true},
        {"pose 30 70 180", "pose 30 70 179", false},
        {"pose 30 70 180", "hold", false},
        {"pose 30 70 180", "work", false},
        {"load 5", "pose 12 30", true},
        {"load 5", "load 4", false},
        {"load 5", "hold", false},
        {"load 5", "work", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " / " << c.then);
        double seconds = 0;
        RecorderModel model{[&seconds] { return seconds; }};
        ControlAnswer first = ExecuteControl(model, c.first);
        ASSERT_TRUE(first.later);
        model.Advance(1.0);
        ASSERT_FALSE(first.later()) << "not there yet";
        ExecuteControl(model, c.then);
        std::optional<std::string> answer;
        for (int k = 0; k < 3000 && !(answer = first.later()); ++k) model.Advance(kStep);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->find("\"ok\":true") != std::string::npos, c.firstArrives) << *answer;
        EXPECT_EQ(answer->find("\"error\":\"interrupted") != std::string::npos, !c.firstArrives) << *answer;
    }
}

// Whatever bytes come in, the answer that quotes them is UTF-8 that parses:
// each malformed part stands there as one U+FFFD; well-formed characters,
// Cyrillic for one, stay as they came.
TEST(OperatorControlTest, AnswersQuoteWhatCameInAsWellFormedUtf8) {
    struct Case {
        std::string line;
        std::string says;
    } cases[] = {
        {"load 1\xff", "load '1\uFFFD' is not a number"},
        {"load 1\xc3", "load '1\uFFFD' is not a number"},               // cut short at the end
        {"load \xc3(", "load '\uFFFD(' is not a number"},               // a lead without its continuation
        {"load \xc0\xaf", "load '\uFFFD\uFFFD' is not a number"},       // an overlong slash
        {"load \xed\xa0\x80", "load '\uFFFD\uFFFD\uFFFD' is not a number"},  // a surrogate
        {"load \xf4\x90\x80\x80", "load '\uFFFD\uFFFD\uFFFD\uFFFD' is not a number"},  // past U+10FFFF
        {"load \xe2\x82", "load '\uFFFD' is not a number"},            // three bytes cut at two
        {"load \xf0\x9f\x98\x80", "load '\U0001F600' is not a number"},
        {"груз 5", "unknown command 'груз'"},
        {"load 5\xd1", "load '5\uFFFD' is not a number"},
    };
    RecorderModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string answer = ExecuteControl(model, c.line).now;
        EXPECT_NE(answer.find(c.says), std::string::npos) << answer;
    }
}

// --- kbln04-sim and its control socket ------------------------------------------

constexpr int kCom = 9;
constexpr const char* kSpeed = "50";  // a minute of the crane's work in a bit over a second

// A number of a JSON object of the control: at its top level, or in one of its
// objects (`section`); NaN when it is not there.
double Field(const std::string& json, const std::string& key, const std::string& section = {}) {
    std::string_view text = json;
    if (!section.empty()) {
        const std::size_t at = json.find("\"" + section + "\":{");
        if (at == std::string::npos) return NAN;
        text = std::string_view(json).substr(at + section.size() + 3);
        text = text.substr(0, text.find('}') + 1);
    }
    const std::string pattern = "\"" + key + "\":";
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}') --depth;
        if (depth == 1 && text.compare(i, pattern.size(), pattern) == 0)
            return std::strtod(std::string(text.substr(i + pattern.size(), 32)).c_str(), nullptr);
    }
    return NAN;
}

// The five values everything else follows from.
struct Truth {
    double length, angle, radius, azimuth, load;
    bool working;
    explicit Truth(const std::string& json)
        : length(Field(json, "length")), angle(Field(json, "angle")), radius(Field(json, "radius")),
          azimuth(Field(json, "azimuth")), load(Field(json, "load")),
          working(json.find("\"working\":true") != std::string::npos) {}
    bool operator==(const Truth&) const = default;
};

// One connection to the control socket.
class ControlClient {
public:
    explicit ControlClient(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~ControlClient() { ::close(fd_); }
    ControlClient(const ControlClient&) = delete;
    ControlClient& operator=(const ControlClient&) = delete;

    bool Connected() const { return connected_; }
    void Send(std::string_view text) {
        ASSERT_EQ(::send(fd_, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }
    void EndSending() { ::shutdown(fd_, SHUT_WR); }
    // The next answer, "" when none came within `limit`, "<end>" when the simulator hung up.
    std::string Line(std::chrono::milliseconds limit = 10s) {
        const auto deadline = Clock::now() + limit;
        while (true) {
            if (const auto newline = buffered_.find('\n'); newline != std::string::npos) {
                std::string line = buffered_.substr(0, newline);
                buffered_.erase(0, newline + 1);
                return line;
            }
            pollfd p{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0) return "";
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return "<end>";
            buffered_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    std::string Ask(const std::string& command, std::chrono::milliseconds limit = 10s) {
        Send(command + "\n");
        return Line(limit);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string buffered_;
};

constexpr const char* kOk = "{\"ok\":true}";

struct SensorWords {
    double ref, pressure, length, angle, azimuth;
};

class SimControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* binary = std::getenv("KBLN04_SIM");
        ASSERT_NE(binary, nullptr) << "KBLN04_SIM names the simulator to test";
        binary_ = binary;
        ::setenv("KBLN04_PORT_DIR", dir_.c_str(), 1);
        InstallDelay([](int) {});
        ResetLink();
    }
    void TearDown() override {
        PortClose();
        Link().LinkOpen = false;
        InstallDelay(nullptr);
        ::unsetenv("KBLN04_PORT_DIR");
    }
    void Start() {
        std::string error;
        ASSERT_TRUE(simulator_.Start(kCom, {"--control", socket_, "--speed", kSpeed}, error)) << error;
        Link().LinkOpen = PortOpen(kCom, 38400, true, false);
        ASSERT_TRUE(Link().LinkOpen);
    }
    // The exit status of a run that should end at once; 124 when it had to be stopped.
    int RunAndWait(const std::string& args) {
        const std::string command =
            "timeout 10 " + binary_ + " --com " + std::to_string(kCom) + " " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The sensor words as the program reads them, over the line.
    static SensorWords ReadWords() {
        std::array<std::uint16_t, 4> low{}, high{};
        EXPECT_TRUE(ReadWords4(MemSpace::Ram, RamAddr::RefWord, low));
        EXPECT_TRUE(ReadWords4(MemSpace::Ram, RamAddr::AzimuthWord, high));
        return {double(low[0]), double(low[1]), double(low[2]), double(low[3]), double(high[0])};
    }
    // What the frames say of the pose agrees with `truth`, to the converter's noise.
    static void ExpectFramesShow(const Truth& truth) {
        const SensorWords w = ReadWords();
        constexpr double kCounts = 4.0 / 4000;
        EXPECT_NEAR(w.length / w.ref, crane::LengthSensorRatio(truth.length), kCounts);
        EXPECT_NEAR(w.angle / w.ref, crane::AngleSensorRatio(truth.angle), kCounts);
        EXPECT_NEAR(w.azimuth / w.ref, crane::AzimuthSensorRatio(truth.azimuth), kCounts);
    }
    Truth AskTruth(ControlClient& client) { return Truth(client.Ask("truth")); }

    std::string binary_;
    test::TempFolder folder_;
    std::string dir_ = folder_.Path().string();
    std::string socket_ = folder_ / "crane.sock";
    SimProcess simulator_{std::getenv("KBLN04_SIM") ? std::getenv("KBLN04_SIM") : "", dir_};
};

TEST_F(SimControlTest, PoseAnswersWhenTheCraneStandsThereAndTheFramesSaySo) {
    Start();
    ControlClient client(socket_);
    ASSERT_TRUE(client.Connected());
    struct Case {
        const char* command;
        Spot expected;
    } cases[] = {
        {"pose 12.5 30 45", {12.5, 30, 45}},
        {"pose 30 80 359.5", {30, 80, 359.5}},
        {"pose 10 0 360", {10, 0, 0}},   // a whole turn is 0
        {"pose 20 45", {20, 45, 0}},     // without an azimuth it stays turned as it is
        {"pose 25.25 15.5 180", {25.25, 15.5, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(client.Ask(c.command), kOk);
        const std::string json = client.Ask("truth");
        const Truth truth(json);
        EXPECT_NEAR(truth.length, c.expected.length, 1e-6);
        EXPECT_NEAR(truth.angle, c.expected.angle, 1e-6);
        EXPECT_NEAR(truth.azimuth, c.expected.azimuth, 1e-6);
        EXPECT_NEAR(truth.radius, crane::Radius(c.expected.length, c.expected.angle), 1e-6);
        EXPECT_FALSE(truth.working);
        EXPECT_NEAR(Field(json, "length", "volts") / Field(json, "ref", "volts"),
                    crane::LengthSensorRatio(c.expected.length), 1e-6);
        ExpectFramesShow(truth);
    }
}

// While one client waits for its pose, the frames go on being answered and
// another client sees the crane on its way.
TEST_F(SimControlTest, FramesAndOtherClientsAreAnsweredWhileThePoseIsReached) {
    Start();
    ControlClient mover(socket_), watcher(socket_);
    ASSERT_EQ(mover.Ask("pose 10 20 0"), kOk);
    const double atStart = ReadWords().length;
    mover.Send("pose 30 20 0\n");
    int frames = 0, risen = 0, watchedOnTheWay = 0;
    double previous = atStart;
    std::string answer;
    const auto deadline = Clock::now() + 20s;
    while ((answer = mover.Line(0ms)).empty() && Clock::now() < deadline) {
        const double length = ReadWords().length;
        ++frames;
        risen += length > previous + 2;  // beyond the converter's noise
        previous = std::max(previous, length);
        const Truth seen = AskTruth(watcher);
        watchedOnTheWay += seen.length > 10 && seen.length < 30;
    }
    EXPECT_EQ(answer, kOk);
    EXPECT_GT(frames, 20);
    EXPECT_GT(risen, 3) << "the length word rose step by step";
    EXPECT_GT(watchedOnTheWay, 3);
    EXPECT_EQ(AskTruth(watcher).length, 30) << "answered only once it stood there";
}

// A hold from another client stops a move half-way (the mover hears that its
// pose was interrupted) and the crane stays put while the frames go on.
TEST_F(SimControlTest, HoldStopsTheCraneWhereItStandsWhileTheFramesGoOn) {
    Start();
    ControlClient mover(socket_), holder(socket_);
    ASSERT_EQ(mover.Ask("pose 10 10 0"), kOk);
    mover.Send("pose 30 70 180\n");
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(holder.Ask("hold"), kOk);
    EXPECT_NE(mover.Line().find("\"error\":\"interrupted"), std::string::npos);
    const Truth held = AskTruth(holder);
    EXPECT_GT(held.length, 10);
    EXPECT_LT(held.length, 30);
    int frames = 0;
    for (const auto until = Clock::now() + 1500ms; Clock::now() < until; ++frames) ExpectFramesShow(held);
    EXPECT_GT(frames, 20);
    EXPECT_EQ(AskTruth(holder), held);
}

// The crane at work stops on hold (a working crane would be moving within
// the hundred seconds of its time waited here) and works again on work.
TEST_F(SimControlTest, HoldStopsTheWorkAndWorkResumesIt) {
    Start();
    ControlClient client(socket_);
    EXPECT_TRUE(AskTruth(client).working);
    ASSERT_EQ(client.Ask("hold"), kOk);
    const Truth held = AskTruth(client);
    EXPECT_FALSE(held.working);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(AskTruth(client), held);
    ASSERT_EQ(client.Ask("work"), kOk);
    bool moved = false;
    for (const auto until = Clock::now() + 20s; !moved && Clock::now() < until;) {
        std::this_thread::sleep_for(100ms);
        const Truth now = AskTruth(client);
        EXPECT_TRUE(now.working);
        moved = now.length != held.length || now.angle != held.angle || now.azimuth != held.azimuth ||
                now.load != held.load;
    }
    EXPECT_TRUE(moved);
}

// The load hangs on the hook as the load sensor and the rated capacity say,
// and setting it down ends one load cycle in the recorder.
TEST_F(SimControlTest, LoadHangsOnTheHookAndTheRecorderCountsTheLift) {
    Start();
    ControlClient client(socket_);
    ASSERT_EQ(client.Ask("hold"), kOk);
    ASSERT_EQ(client.Ask("pose 20 45 90"), kOk);
    std::int32_t cyclesBefore = 0, cyclesAfter = 0;
    ASSERT_TRUE(ReadDword(MemSpace::Storage, StorageAddr::TotalCycles, cyclesBefore));
    ASSERT_EQ(client.Ask("load 5"), kOk);
    const std::string json = client.Ask("truth");
    const Truth loaded(json);
    EXPECT_NEAR(loaded.load, 5, 1e-9);
    const double capacity = crane::RatedCapacity(20, loaded.radius);
    EXPECT_NEAR(Field(json, "capacity"), capacity, 1e-6);
    EXPECT_NEAR(Field(json, "loadPercent"), 5 / capacity * 100, 1e-6);
    const double piston = crane::PistonPressureMpa(20, 45, 5, Field(json, "rodPressure"));
    const SensorWords w = ReadWords();
    EXPECT_NEAR(w.pressure / w.ref, crane::PressureSensorRatio(piston), 6.0 / 4000);
    ASSERT_EQ(client.Ask("load 0"), kOk);
    EXPECT_EQ(AskTruth(client).load, 0);
    ASSERT_TRUE(ReadDword(MemSpace::Storage, StorageAddr::TotalCycles, cyclesAfter));
    EXPECT_EQ(cyclesAfter, (cyclesBefore == -1 ? 0 : cyclesBefore) + 1) << "an erased counter starts from 0";
}

TEST_F(SimControlTest, BadCommandsGetAnErrorAndChangeNothing) {
    Start();
    ControlClient client(socket_);
    ASSERT_EQ(client.Ask("pose 20 45 90"), kOk);
    const std::string before = client.Ask("truth");
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"", "empty command; the commands are pose, load, hold, work, truth"},
        {" \t ", "empty command"},
        {"frobnicate", "unknown command 'frobnicate'"},
        {"POSE 20 45", "unknown command 'POSE'"},
        {"pose", "usage: pose LENGTH ANGLE [AZIMUTH]"},
        {"pose 20", "usage: pose LENGTH ANGLE [AZIMUTH]"},
        {"pose 20 45 90 1", "usage: pose LENGTH ANGLE [AZIMUTH]"},
        {"pose twenty 45", "length 'twenty' is not a number"},
        {"pose 20 45x", "angle '45x' is not a number"},
        {"pose nan 45", "length 'nan' is not a number"},
        {"pose 20 inf", "angle 'inf' is not a number"},
        {"pose 35 45", "length 35 is outside 10..30 m"},
        {"pose 9.99 45", "length 9.99 is outside 10..30 m"},
        {"pose 20 80.5", "angle 80.5 is outside 0..80 degrees"},
        {"pose 20 -1", "angle -1 is outside 0..80 degrees"},
        {"pose 20 45 360.5", "azimuth 360.5 is outside 0..360 degrees"},
        {"pose 20 45 -0.5", "azimuth -0.5 is outside 0..360 degrees"},
        {"load", "usage: load TONNES"},
        {"load 5 5", "usage: load TONNES"},
        {"load -0.1", "load -0.1 is outside 0..35 t"},
        {"load 35.5", "load 35.5 is outside 0..35 t"},
        {"load 1e400", "load '1e400' is not a number"},
        {"hold now", "usage: hold"},
        {"work please", "usage: work"},
        {"truth 1", "usage: truth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string answer = client.Ask(c.line);
        EXPECT_EQ(answer.rfind("{\"error\":\"", 0), 0u) << answer;
        EXPECT_NE(answer.find(c.says), std::string::npos) << answer;
    }
    std::this_thread::sleep_for(300ms);  // long enough for a wrongly taken pose to show
    const std::string after = client.Ask("truth");
    EXPECT_EQ(Truth(after), Truth(before));
    EXPECT_EQ(after.substr(after.find("\"target\"")).substr(0, 80),
              before.substr(before.find("\"target\"")).substr(0, 80));
}

// Lines are answered in order, those behind a waiting pose once it stands; a
// last line without its newline is answered before the connection ends; a
// line beyond all reason ends the connection with an error.
TEST_F(SimControlTest, EveryLineIsAnsweredInOrder) {
    Start();
    {
        ControlClient client(socket_);
        client.Send("pose 25 60 270\ntruth\nload 2\ntruth");
        client.EndSending();
        EXPECT_EQ(client.Line(), kOk);
        EXPECT_EQ(Truth(client.Line()).length, 25) << "the truth waited for the pose";
        EXPECT_EQ(client.Line(), kOk);
        EXPECT_EQ(Truth(client.Line()).load, 2);
        EXPECT_EQ(client.Line(), "<end>");
    }
    ControlClient flooder(socket_);
    flooder.Send(std::string(5000, 'x'));
    EXPECT_NE(flooder.Line().find("\"error\":\"a line longer than"), std::string::npos);
    EXPECT_EQ(flooder.Line(), "<end>");
    ControlClient after(socket_);
    EXPECT_EQ(AskTruth(after).length, 25) << "the control still serves others";
}

// A Windows or telnet client ends its lines in CR LF: they mean what the
// same lines with LF do.
TEST_F(SimControlTest, LinesEndingInCrLfWorkAsWithLf) {
    Start();
    ControlClient client(socket_);
    EXPECT_EQ(client.Ask("hold\r"), kOk);
    EXPECT_EQ(client.Ask("pose 20 45 90\r"), kOk);
    const Truth truth(client.Ask("truth\r"));
    EXPECT_EQ(truth.length, 20);
    EXPECT_EQ(truth.azimuth, 90);
    client.Send("load 2.5\r\ntruth\r\n\r\nPOSE\r\n");
    EXPECT_EQ(client.Line(), kOk);
    EXPECT_EQ(Truth(client.Line()).load, 2.5);
    EXPECT_NE(client.Line().find("\"error\":\"empty command"), std::string::npos);
    EXPECT_NE(client.Line().find("unknown command 'POSE'; the commands"), std::string::npos);
}

// One send of five thousand lines, then every answer read: a client that
// reads gets them all, each a whole line.
TEST_F(SimControlTest, AClientThatReadsGetsEveryAnswerWhole) {
    Start();
    ControlClient client(socket_);
    constexpr int kLines = 5000;
    std::string lines;
    for (int k = 0; k < kLines; ++k) lines += "truth\n";
    client.Send(lines);
    client.EndSending();
    int whole = 0;
    for (std::string answer; (answer = client.Line()) != "<end>" && !answer.empty();) {
        const Truth truth(answer);
        const bool parsed = answer.front() == '{' && answer.back() == '}' && !std::isnan(truth.length) &&
                            Field(answer, "ref", "words") > 0;
        if (!parsed) ADD_FAILURE() << "answer " << whole << ": " << answer.substr(0, 200);
        whole += parsed;
    }
    EXPECT_EQ(whole, kLines);
}

TEST_F(SimControlTest, TheSocketIsTheUsersAloneAndGoesWithTheSimulator) {
    Start();
    struct stat st {};
    ASSERT_EQ(::lstat(socket_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(simulator_.Stop(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket_)));
}

// What may already be at the path: a socket left by a simulator that did not
// end cleanly is replaced; a file, or a socket somebody listens at, is left
// alone and the simulator refuses to start.
TEST_F(SimControlTest, WhatIsAlreadyAtThePath) {
    auto bindAt = [this](bool listen) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket_.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listen) {
            EXPECT_EQ(::listen(fd, 8), 0);
        }
        return fd;
    };
    ::close(bindAt(false));  // a stale socket
    Start();
    ControlClient client(socket_);
    EXPECT_TRUE(AskTruth(client).working);
    EXPECT_EQ(simulator_.Stop(), 0);

    const int listener = bindAt(true);
    EXPECT_EQ(RunAndWait("--control " + socket_), 1);
    EXPECT_TRUE(ControlClient(socket_).Connected()) << "the other program keeps its socket";
    ::close(listener);
    fs::remove(socket_);

    std::ofstream(socket_) << "notes";
    EXPECT_EQ(RunAndWait("--control " + socket_), 1);
    std::ifstream kept(socket_);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "notes");

    EXPECT_EQ(RunAndWait("--control " + folder_ / std::string(120, 'p')), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / ("COM" + std::to_string(kCom)))));
}

TEST_F(SimControlTest, CommandLineOfTheControlAndTheSpeed) {
    for (const char* args : {"--control", "--control ''", "--speed", "--speed 0", "--speed 0.5", "--speed 1001", "--speed fast",
                             "--speed nan", "--speed 2x"}) {
        EXPECT_EQ(RunAndWait(args), 2) << args;
    }
}

}  // namespace
}  // namespace kbln::sim

namespace kbln::sim {
namespace {

// The control socket in process, served by a thread of its own as the
// simulator's loop serves it.
class ControlSocketTest : public ::testing::Test {
protected:
    void Serve(Clock::duration stallLimit) {
        socket_ = std::make_unique<ControlSocket>(
            path_, [this](std::string_view line) { return ExecuteControl(model_, line); }, stallLimit);
        std::string error;
        ASSERT_TRUE(socket_->Open(error)) << error;
        loop_ = std::thread([this] {
            std::vector<pollfd> fds;
            while (!stop_) {
                fds.clear();
                socket_->Watch(fds);
                ::poll(fds.data(), fds.size(), 10);
                socket_->Serve(fds);
            }
        });
    }
    void TearDown() override {
        stop_ = true;
        if (loop_.joinable()) loop_.join();
    }

    test::TempFolder folder_;
    std::string path_ = folder_ / "crane.sock";
    RecorderModel model_;
    std::unique_ptr<ControlSocket> socket_;
    std::atomic<bool> stop_{false};
    std::thread loop_;
};

// A client that sends and never reads fills what waits for it and is dropped
// once it has taken nothing for the stall limit; meanwhile the others are
// answered.
TEST_F(ControlSocketTest, AClientThatDoesNotReadIsDroppedAndTheOthersAreServed) {
    Serve(300ms);
    ControlClient silent(path_), other(path_);
    std::string lines;
    for (int k = 0; k < 5000; ++k) lines += "truth\n";
    silent.Send(lines);
    for (const auto until = Clock::now() + 1s; Clock::now() < until;)
        ASSERT_EQ(other.Ask("truth").rfind("{\"length\":", 0), 0u) << "the others are answered";
    int answers = 0;
    std::string line;
    while (!(line = silent.Line()).empty() && line != "<end>") ++answers;
    EXPECT_EQ(line, "<end>") << "dropped";
    EXPECT_LT(answers, 5000);
}

}  // namespace
}  // namespace kbln::sim
