// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Unit1.cpp, windows/Geometry_.cpp, windows/ThreePointForm.cpp (the Just_ windows),
// windows/Ves_.cpp with windows/TestLoadGroup.cpp, windows/Vylet_.cpp, windows/Test_.cpp with
// windows/VerificationGroup.cpp, windows/SettingsFlows.cpp, windows/ArchiveSession.cpp, windows/CalibrationReport.cpp.
// The whole calibration road: kbln04-sim runs its crane with a recorder whose
// sensor calibration belongs to no crane at all; the program, in this process
// on the system's serial port, finds the recorder and reads its settings, and
// is calibrated through its windows the way the engineer does it while the
// simulator's operator control moves the crane. The settings then go to the
// recorder, and the program's live values are held against the crane as the
// model has it, over the working range.

#include <QTimer>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/Archive.h"
#include "settings/FileIo.h"
#include "settings/Layout.h"
#include "sim/CraneModel.h"
#include "sim/SimProcess.h"
#include "tests/support/PrintedPages.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/ArchiveSession.h"
#include "windows/Geometry_.h"
#include "windows/Just_Azimut_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/SettingsFlows.h"
#include "windows/TestLoadGroup.h"
#include "windows/Test_.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"

namespace kbln::test {
namespace {

namespace S = SettingsAddr;
namespace crane = sim::crane;

constexpr int kCom = 1;               // the first port the search tries
constexpr const char* kSpeed = "100";  // the longest move of the crane takes half a second
constexpr int kMoveLimitMs = 30000;   // for any answer of the control, a move included
constexpr int kProgramLimitMs = 30000;  // start-up, a transfer of the whole settings area
constexpr int kTickLimitMs = 5000;    // a measurement or a display's query, 300 ms apart

// CRANE.md: the rod side of the luffing cylinder rests at 0.6 MPa and holds
// more for a while after the boom has come down; the load signal subtracts
// it, so a reading waits until it has settled.
constexpr double kRestingRodMpa = 0.6;
constexpr double kRodSettledMpa = 0.002;

// What the engineer brings to the crane: three slewing angles marked on the
// carrier, and a test weight of known mass.
constexpr double kAzimuthMarks[3] = {30, 180, 330};
constexpr double kTestWeight = 3.0;  // t
// The engineer's weighed test loads that refine the matrix: the light one is
// within the rated capacity at every node, the longest radius (30 m at 10°)
// included; the heavy one, where the capacity leaves room for it, reads
// steadier against the sensors' noise.
constexpr double kLightTestLoad = 1.5, kHeavyTestLoad = 5.0;  // t
constexpr double kHeavyFromCapacity = 7.0;                     // t
constexpr int kTestLoadTries = 3;  // a reading refused as unsteady is taken again
// The boom angle at which the engineer measures the cylinder, and the one at
// which the radius is taped at full extension.
constexpr double kCylinderMeasuredAt = 10;
constexpr double kRadiusTapedAt = 45;
// The check: the working range, all the way round, each pose unloaded and
// with a load of this share of the rated capacity.
constexpr double kCheckLengths[] = {10, 16, 23, 30};
constexpr double kCheckAngles[] = {15, 35, 55, 75};
constexpr double kCheckLoadShare = 0.6;
constexpr double kCheckSlewStep = 23.9;  // degrees from one pose to the next, from 1 to 359.5

// --- The settings the recorder starts with ----------------------------------

struct Setting {
    std::uint16_t address;
    long double value;
};

// The sensor calibration of some other crane: every voltage point, the
// azimuth marks, the unloaded load signal, the load scale and the sheave's
// offset at full extension wrong, though in the order each window accepts.
const Setting kWrongCalibration[] = {
    {S::Point(S::LengthPointVolts, 0), 2.0},  {S::Point(S::LengthPointVolts, 1), 4.0},
    {S::Point(S::LengthPointVolts, 2), 6.0},  {S::Point(S::AnglePointVolts, 0), 2.5},
    {S::Point(S::AnglePointVolts, 1), 4.5},   {S::Point(S::AnglePointVolts, 2), 6.5},
    {S::Point(S::AzimuthPointVolts, 0), 1.5}, {S::Point(S::AzimuthPointVolts, 1), 4.0},
    {S::Point(S::AzimuthPointVolts, 2), 6.0}, {S::Point(S::AzimuthPoints, 0), 10},
    {S::Point(S::AzimuthPoints, 1), 100},     {S::Point(S::AzimuthPoints, 2), 200},
    {S::LoadNorm, 5.0},                       {S::Point(S::RadiusNorms, 1), 1.0},
};
constexpr long double kWrongOffset = 0.5;

// A boom described wrongly as well: the cylinder's mounts, the radius terms
// and a sensitivity matrix that no geometry gives.
const Setting kWrongGeometry[] = {
    {S::BoomMountA, 3.0},   {S::BaseMountB, 1.2},   {S::CylinderLengthC, 2.5},
    {S::ReferenceAngleAlpha, 20}, {S::RadiusOffset, -0.5}, {S::Point(S::RadiusNorms, 0), 0.3},
};
constexpr long double kWrongSensitivity = 0.5;

// The demo crane, the simulator's own, with its calibration spoiled.
void WriteWrongSettings(const std::string& path, bool geometryToo) {
    std::ifstream demo((ProgramFolder() + "/_DEMO.krn").toStdString(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(demo), {}};
    if (bytes.size() != S::FileBytes) throw std::runtime_error("no demo settings beside the program");
    SettingsImage image;
    std::copy(bytes.begin(), bytes.end(), image.Bytes().begin());
    for (const Setting& s : kWrongCalibration) image.PutReal24(s.address, s.value);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) image.PutReal24(S::LoadOffsets(i, j), kWrongOffset);
    if (geometryToo) {
        for (const Setting& s : kWrongGeometry) image.PutReal24(s.address, s.value);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) image.PutReal24(S::LoadSensitivities(i, j), kWrongSensitivity);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.Bytes().data()), S::FileBytes);
}

// --- The simulator's operator control ------------------------------------------

// A number at the top level of a JSON object of the control; NaN when absent.
double Number(const std::string& json, const std::string& key) {
    const std::string pattern = "\"" + key + "\":";
    int depth = 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] == '{') ++depth;
        if (json[i] == '}') --depth;
        if (depth == 1 && json.compare(i, pattern.size(), pattern) == 0)
            return std::strtod(json.c_str() + i + pattern.size(), nullptr);
    }
    return NAN;
}

// The crane as the model has it.
struct Truth {
    double length, angle, radius, azimuth, load, capacity, rodPressure;
    explicit Truth(const std::string& json)
        : length(Number(json, "length")), angle(Number(json, "angle")), radius(Number(json, "radius")),
          azimuth(Number(json, "azimuth")), load(Number(json, "load")), capacity(Number(json, "capacity")),
          rodPressure(Number(json, "rodPressure")) {}
};

// One connection to the control socket: a command a line, an answer a line.
class CraneControl {
public:
    explicit CraneControl(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~CraneControl() { ::close(fd_); }
    CraneControl(const CraneControl&) = delete;
    CraneControl& operator=(const CraneControl&) = delete;

    bool Connected() const { return connected_; }
    bool Send(const std::string& line) {
        const std::string text = line + "\n";
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // The next answer, once a whole line of it has come.
    std::optional<std::string> TakeLine() {
        char chunk[4096];
        for (ssize_t n; (n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
            buffered_.append(chunk, static_cast<std::size_t>(n));
        const std::size_t newline = buffered_.find('\n');
        if (newline == std::string::npos) return std::nullopt;
        std::string line = buffered_.substr(0, newline);
        buffered_.erase(0, newline + 1);
        return line;
    }

private:
    int fd_;
    bool connected_ = false;
    std::string buffered_;
};

// Counts the runs of a timer; connected after its owner's handler, each count
// comes once that handler has run.
class TimerRuns {
public:
    explicit TimerRuns(QTimer& timer) {
        QObject::connect(&timer, &QTimer::timeout, &context_, [this] { ++count_; });
    }
    int Count() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

// The nine nodes of the weight window's grid, the boom snaking through them:
// a length point at a time, its angle points up and then down.
void ForEachNode(const std::function<void(int i, int j, double length, double angle)>& visit) {
    const TVes_Form& ves = *TheForms().Ves_Form;
    const TExtText* lengths[] = {ves.Dlmin, ves.Dlmid, ves.Dlmax};
    const TExtText* angles[] = {ves.Ugmin, ves.Ugmid, ves.Ugmax};
    for (int i = 0; i < 3; ++i)
        for (int step = 0; step < 3; ++step) {
            const int j = i % 2 ? 2 - step : step;
            SCOPED_TRACE("node " + std::to_string(i) + ", " + std::to_string(j));
            visit(i, j, static_cast<double>(lengths[i]->Value()), static_cast<double>(angles[j]->Value()));
        }
}

// A step of the road that did not come about ends the test there.
void Require(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
}

// A number as the engineer types it.
QString Typed(long double value, int decimals) { return QString::number(static_cast<double>(value), 'f', decimals); }

// --- The worst cases of the check ----------------------------------------------

struct Worst {
    double value = 0;
    std::string where;
    void Take(double error, const Truth& t) {
        if (error <= value) return;
        value = error;
        char text[96];
        std::snprintf(text, sizeof text, "%.1f m, %.1f deg, %.1f deg round, %.2f t of %.2f t", t.length, t.angle,
                      t.azimuth, t.load, t.capacity);
        where = text;
    }
};

// What the check window shows.
struct Shown {
    double length, angle, radius, azimuth, load;
    Shown(long double l, long double a, long double r, long double z, long double q)
        : length(static_cast<double>(l)), angle(static_cast<double>(a)), radius(static_cast<double>(r)),
          azimuth(static_cast<double>(z)), load(static_cast<double>(q)) {}
};

struct CheckFigures {
    Worst length, angle, radius, azimuth;
    Worst unloaded, known;  // per cent of the rated capacity
};

// --- The road ----------------------------------------------------------------------

struct Road {
    const char* name;
    // The engineer enters the boom geometry, and the geometry window derives
    // the sensitivity matrix; otherwise the recorder's own matrix, the
    // cylinder's real sensitivities, is kept and the geometry left alone.
    bool derivesMatrix;
    // The test load refines the matrix at the nine nodes, rather than the
    // engineer scaling the load normalisation by hand at the middle one.
    bool refinesWithTestLoad;
    // The load's bounds, in per cent of the rated capacity.
    double unloadedBound, knownBound;
    // The calibrated crane is then verified with weighed loads in the check window.
    bool verifies = false;
};
void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class CalibrationRoadTest : public ProgramFixture, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The recorder is the simulator behind a pseudo-terminal: the system's port.
        InstallSerialPort(nullptr);
        ports_ = nullptr;
        const char* binary = std::getenv("KBLN04_SIM");
        ASSERT_NE(binary, nullptr) << "KBLN04_SIM names the simulator";
        ::setenv("KBLN04_PORT_DIR", folder_.Path().c_str(), 1);
        const std::string settings = folder_ / "wrong.krn";
        WriteWrongSettings(settings, GetParam().derivesMatrix);
        simulator_.emplace(binary, folder_.Path().string());
        std::string error;
        ASSERT_TRUE(simulator_->Start(kCom, {"--settings", settings, "--control", socket_, "--speed", kSpeed}, error))
            << error;
        control_.emplace(socket_);
        ASSERT_TRUE(control_->Connected());
        measurements_.emplace(*Main().Timer3);
    }
    void TearDown() override {
        measurements_.reset();
        ProgramFixture::TearDown();
        control_.reset();
        if (simulator_) simulator_->Stop();
        ::unsetenv("KBLN04_PORT_DIR");
    }

    // --- The crane ---
    std::string Ask(const std::string& command) {
        Require(control_->Send(command), "the control took no '" + command + "'");
        std::optional<std::string> answer;
        RunUntil([&] { return (answer = control_->TakeLine()).has_value(); }, kMoveLimitMs);
        Require(answer.has_value(), "no answer to '" + command + "'");
        return *answer;
    }
    void Command(const std::string& command) {
        const std::string answer = Ask(command);
        Require(answer == "{\"ok\":true}", command + ": " + answer);
    }
    Truth AskTruth() { return Truth(Ask("truth")); }
    // Until the rod side has settled after the boom came down.
    Truth Settled() {
        std::optional<Truth> truth;
        RunUntil([&] { return std::fabs((truth = AskTruth())->rodPressure - kRestingRodMpa) < kRodSettledMpa; },
                 kMoveLimitMs);
        Require(std::fabs(truth->rodPressure - kRestingRodMpa) < kRodSettledMpa, "the rod side did not settle");
        return *truth;
    }
    Truth PoseAt(double length, double angle, double azimuth) {
        char command[64];
        std::snprintf(command, sizeof command, "pose %.4f %.4f %.4f", length, angle, azimuth);
        Command(command);
        return Settled();
    }
    Truth Hang(double tonnes) {
        Command("load " + std::to_string(tonnes));
        return Settled();
    }

    // --- The program ---
    // A measurement that began after now, then each display's own query of it.
    void AwaitReading(std::initializer_list<TExtText*> displays) {
        const int before = measurements_->Count();
        Require(RunUntil([&] { return measurements_->Count() > before; }, kTickLimitMs), "no measurement");
        std::vector<std::unique_ptr<TimerRuns>> queries;
        for (TExtText* display : displays) {
            QTimer* timer = display->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
            Require(timer != nullptr, display->objectName().toStdString() + " has no query timer");
            queries.push_back(std::make_unique<TimerRuns>(*timer));
        }
        Require(RunUntil([&] { return std::ranges::all_of(queries, [](const auto& q) { return q->Count() > 0; }); },
                         kTickLimitMs),
                "a display did not query");
    }
    // The display's mean over a few measurements, as a recording takes it: one
    // reading carries the converters' noise, which at a node of little
    // pressure a tonne comes near a hundredth of the load.
    double MeanReading(TExtText& display) {
        constexpr int kReadings = 5;
        double sum = 0;
        for (int k = 0; k < kReadings; ++k) {
            AwaitReading({&display});
            sum += static_cast<double>(display.Value());
        }
        return sum / kReadings;
    }
    static void Click(QPushButton* button) {
        Require(button->isVisible() && button->isEnabled(), button->text().toStdString() + " cannot be pressed");
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A press that asks first, answered Yes.
    void ClickConfirmed(QPushButton* button) {
        dialogs_->asks.push_back(true);
        Click(button);
        Require(dialogs_->asks.empty(), button->text().toStdString() + " asked nothing");
    }
    static void Closed(QWidget& window) {
        Require(!window.isVisible(), window.windowTitle().toStdString() + " did not close");
    }

    // --- The steps ---
    void StartTheProgram();
    void EnterTheBoomGeometry();
    void OpenFrom(QPushButton* button, QWidget& window) {
        Click(button);
        Require(RunUntil([&] { return window.isVisible(); }), window.windowTitle().toStdString() + " did not open");
    }
    void RecordThreePoints(TThreePointForm& window, const std::function<Truth(long double reference)>& poseAt);
    void RecordUnloadedNodes();
    void ScaleTheLoad();
    void RefineWithTheTestLoad();
    void AwaitTestLoad(QPushButton* button);
    double HangTestLoad(double capacity);
    void CorrectTheRadius();
    void WriteAndReadBack();
    CheckFigures Check();
    void VerifyWithWeighedLoads();

    test::TempFolder folder_;  // the port folder, with the control socket and the settings file
    std::string socket_ = folder_ / "crane.sock";
    std::optional<sim::SimProcess> simulator_;
    std::optional<CraneControl> control_;
    std::optional<TimerRuns> measurements_;
    int refusedReadings_ = 0;
};

// The crane stops its own work and sets its load down; the program starts.
void CalibrationRoadTest::StartTheProgram() {
    Command("hold");
    Hang(0);
    Main().show();
    // The clock display appears on the last tick of the slide-in.
    Require(RunUntil([this] { return !Main().isVisible() || Main().StaticText1->isVisible(); }, kProgramLimitMs) &&
                StartedUp(),
            "the program did not start: " + dialogs_->shown.join(" | ").toStdString());
}

// The cylinder's mounts and length as measured on the crane, and the radius
// terms; every dimension typed derives the matrix again.
void CalibrationRoadTest::EnterTheBoomGeometry() {
    TGeometry_Form& g = *TheForms().Geometry_Form;
    OpenFrom(Main().Button1, g);
    const struct {
        TSpinExtEdit* edit;
        double value;
    } measured[] = {
        {g.A, crane::BoomMount},
        {g.B, crane::BaseMount},
        {g.Alpha, kCylinderMeasuredAt},
        {g.C, crane::CylinderLength(kCylinderMeasuredAt)},
        {g.Vylet_0, crane::PivotBehindAxis},
        {g.Vylet_Norm, crane::HeadSheaveOffset},
    };
    // The recorder's matrix is no geometry's: the first dimension asks before
    // it is replaced, and from then on the matrix is the geometry's own.
    dialogs_->asks.push_back(true);
    for (const auto& m : measured) TypeAndEnter(*m.edit, Typed(m.value, 3));
    EXPECT_TRUE(dialogs_->asks.empty()) << "the recorder's matrix went unasked";
    EXPECT_EQ(dialogs_->shown.count(QStringLiteral(
                  "Матрица чувствительностей будет пересчитана по геометрии стрелы. Заменить?")),
              1);
    EXPECT_FALSE(dialogs_->shown.contains(QStringLiteral("Такой треугольник невозможен !")));
    EXPECT_EQ(g.S_min_max->Value(), 1) << "the matrix is relative to the shortest, steepest node";
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NE(Settings().GetReal24(S::LoadSensitivities(i, j)), kWrongSensitivity) << i << ", " << j;
    Click(g.Button1);
    Closed(g);
}

// At each point: the crane there, the live voltage settled, "ЗАПИСАТЬ !"
// under the point; the window then closes, its voltages in order.
void CalibrationRoadTest::RecordThreePoints(TThreePointForm& window,
                                            const std::function<Truth(long double reference)>& poseAt) {
    QPushButton* const record[] = {window.Button1, window.Button2, window.Button3};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(window.windowTitle().toStdString() + ", point " + std::to_string(k + 1));
        const long double reference =
            window.ShownReferenceBindings().empty() ? (std::array{window.y1, window.y2, window.y3})[k]->Value()
                                                    : (std::array{window.Y1, window.Y2, window.Y3})[k]->Value();
        poseAt(reference);
        AwaitReading({window.ExtText1});
        const auto shown = dialogs_->shown.size();
        ClickConfirmed(record[k]);
        Require(RunUntil([&] { return !window.Recording(); }, kProgramLimitMs), "the point was not measured");
        Require(dialogs_->shown.size() == shown + 1, "the point was refused: " + dialogs_->shown.back().toStdString());
        // The mean of the measurements after the press: the voltage shown, within the sensor's noise.
        EXPECT_NEAR(static_cast<double>(Settings().GetReal24(window.VoltageBindings()[k].field.Address())),
                    static_cast<double>(window.ExtText1->Value()), static_cast<double>(kSteadyPositionVolts));
    }
    Click(window.Button4);
    Closed(window);
}

// The unloaded crane at each of the nine nodes of the length and angle
// points; one cell at a time is selectable.
void CalibrationRoadTest::RecordUnloadedNodes() {
    TVes_Form& ves = *TheForms().Ves_Form;
    ForEachNode([&](int i, int j, double length, double angle) {
        PoseAt(length, angle, 90);
        AwaitReading({ves.ExtText2, ves.Y});
        // The recorder's wrong calibration may read a load on the empty
        // hook: the engineer, who sees the hook empty, answers Yes again.
        dialogs_->asks = {true, true};
        Click(ves.Button2);
        Require(RunUntil([&] { return !ves.Recording(); }, kProgramLimitMs), "the node was not measured");
        Require(dialogs_->asks.size() < 2, "recording an unloaded node asked nothing");
        dialogs_->asks.clear();
        EXPECT_NEAR(static_cast<double>(Settings().GetReal24(S::LoadOffsets(i, j))),
                    static_cast<double>(ves.ExtText2->Value()), static_cast<double>(kSteadyLoadVolts));
    });
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NE(Settings().GetReal24(S::LoadOffsets(i, j)), kWrongOffset) << "node " << i << ", " << j;
}

// The test weight on the hook at the middle node: the load normalisation
// scaled by what it weighs over what the program reads.
void CalibrationRoadTest::ScaleTheLoad() {
    TVes_Form& ves = *TheForms().Ves_Form;
    PoseAt(ves.Dlmid->Value(), ves.Ugmid->Value(), 90);
    Hang(kTestWeight);
    AwaitReading({ves.Y});
    Require(ves.Y->Value() > 0, "the test weight reads no load");
    TypeAndEnter(*ves.Ves_Norm, Typed(ves.Ves_Norm->Value() * kTestWeight / ves.Y->Value(), 3));
    AwaitReading({ves.Y});
    // Within the noise of the load sensor, about 0.01 t here.
    EXPECT_NEAR(static_cast<double>(ves.Y->Value()), kTestWeight, 0.03);
    Hang(0);
}

// "Нормировать" or "Уточнить чувствительность" pressed with the test load
// hanging, and its run of measurements to its end; a reading refused as
// unsteady (the boom still swaying after a move) is taken again, as the
// engineer would.
void CalibrationRoadTest::AwaitTestLoad(QPushButton* button) {
    TestLoadGroup& group = *TheForms().Ves_Form->GroupBox8;
    for (int attempt = 1;; ++attempt) {
        const auto shown = dialogs_->shown.size();
        Click(button);
        Require(RunUntil([&] { return !group.Measuring(); }, kProgramLimitMs), "the test load was not measured");
        if (dialogs_->shown.size() == shown) return;
        Require(attempt < kTestLoadTries, "the test load was refused: " + dialogs_->shown.back().toStdString());
        ++refusedReadings_;
    }
}

// The test load at a pose: the heavy one where the capacity allows.
double CalibrationRoadTest::HangTestLoad(double capacity) {
    const double mass = capacity >= kHeavyFromCapacity ? kHeavyTestLoad : kLightTestLoad;
    TypeAndEnter(*TheForms().Ves_Form->GroupBox8->SpinExtEdit2, Typed(mass, 2));
    Hang(mass);
    return mass;
}

// The test load on the hook: the normalisation at the middle node, then each
// of the nine nodes refined in turn.
void CalibrationRoadTest::RefineWithTheTestLoad() {
    TVes_Form& ves = *TheForms().Ves_Form;
    TestLoadGroup& group = *ves.GroupBox8;
    HangTestLoad(PoseAt(ves.Dlmid->Value(), ves.Ugmid->Value(), 90).capacity);
    AwaitReading({ves.Y});
    AwaitTestLoad(group.Button3);
    ForEachNode([&](int, int, double length, double angle) {
        Hang(0);
        const double mass = HangTestLoad(PoseAt(length, angle, 90).capacity);
        AwaitReading({ves.Y});
        AwaitTestLoad(group.Button4);
        EXPECT_NEAR(MeanReading(*ves.Y), mass, 0.05) << "the node reads the test load";
    });
    Hang(0);
    std::printf("[ refined ] readings refused as unsteady and taken again: %d\n", refusedReadings_);
}

// At full extension the radius taped against the one shown: the sheave's
// offset there takes the difference over the sine of the boom angle.
void CalibrationRoadTest::CorrectTheRadius() {
    TVylet_Form& vylet = *TheForms().Vylet_Form;
    OpenFrom(Main().Button9, vylet);
    const Truth taped = PoseAt(vylet.ExtText6->Value(), kRadiusTapedAt, 90);
    AwaitReading({vylet.ExtText1});
    const long double gap = taped.radius - vylet.ExtText2->Value();
    const long double correction = vylet.SpinExtEdit1->Value() + gap / std::sin(taped.angle * std::numbers::pi / 180);
    TypeAndEnter(*vylet.SpinExtEdit1, Typed(correction, 2));
    AwaitReading({vylet.ExtText1});
    // Within the noise of the angle sensor, some 0.03 m at this radius.
    EXPECT_NEAR(static_cast<double>(vylet.ExtText2->Value()), taped.radius, 0.1);
    Click(vylet.Button1);
    Closed(vylet);
    Closed(*TheForms().Geometry_Form);
}

// "Записать установки в регистратор", then the settings read back from the
// recorder: they are what the program had.
void CalibrationRoadTest::WriteAndReadBack() {
    dialogs_->asks.push_back(true);
    Main().N4->trigger();
    Require(dialogs_->asks.empty(), "the write asked nothing");
    Require(!Settings().SettingsPending, "the write did not happen: " + dialogs_->shown.join(" | ").toStdString());
    const auto written = Settings().Bytes();
    Settings().Bytes().fill(0);  // only the read fills it again
    dialogs_->asks.push_back(false);  // not into a file first
    Main().N2->trigger();
    Require(dialogs_->asks.empty(), "the read asked nothing");
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + S::TransferLimit, Settings().Bytes().begin()));
}

// Each pose of the working range, unloaded and with a known load: the
// program's live values as the check window shows them (to every digit, not
// only those on show) against the model's.
CheckFigures CalibrationRoadTest::Check() {
    TTest_Form& check = *TheForms().Test_Form;
    OpenFrom(Main().Button12, check);
    // Each display holds a measurement made after the crane settled.
    const auto read = [&] {
        AwaitReading({check.ExtText1, check.ExtText2, check.ExtText3, check.ExtText7, check.ExtText4});
        return Shown{check.ExtText1->Value(), check.ExtText2->Value(), check.ExtText3->Value(),
                     check.ExtText7->Value(), check.ExtText4->Value()};
    };
    CheckFigures worst;
    double azimuth = 1;
    for (std::size_t i = 0; i < std::size(kCheckLengths); ++i)
        for (std::size_t step = 0; step < std::size(kCheckAngles); ++step) {
            const double angle = kCheckAngles[i % 2 ? std::size(kCheckAngles) - 1 - step : step];
            const Truth unloaded = PoseAt(kCheckLengths[i], angle, azimuth);
            const Shown program = read();
            worst.length.Take(std::fabs(program.length - unloaded.length), unloaded);
            worst.angle.Take(std::fabs(program.angle - unloaded.angle), unloaded);
            worst.radius.Take(std::fabs(program.radius - unloaded.radius), unloaded);
            worst.azimuth.Take(std::fabs(std::remainder(program.azimuth - unloaded.azimuth, 360.0)), unloaded);
            worst.unloaded.Take(std::fabs(program.load) / unloaded.capacity * 100, unloaded);
            const Truth loaded = Hang(std::round(kCheckLoadShare * unloaded.capacity * 10) / 10);
            worst.known.Take(std::fabs(read().load - loaded.load) / loaded.capacity * 100, loaded);
            Hang(0);
            azimuth = std::fmod(azimuth + kCheckSlewStep, 360.0);
        }
    Click(check.Button1);
    Closed(check);
    return worst;
}

TEST_P(CalibrationRoadTest, CalibratesTheCraneThroughTheWindowsAndReadsItBack) {
    const Road& road = GetParam();
    StartTheProgram();
    if (road.derivesMatrix) EnterTheBoomGeometry();
    OpenFrom(Main().Button4, *TheForms().Just_Dlina_Form);
    RecordThreePoints(*TheForms().Just_Dlina_Form, [&](long double l) { return PoseAt(l, 45, 90); });
    OpenFrom(Main().Button5, *TheForms().Just_Ugol_Form);
    RecordThreePoints(*TheForms().Just_Ugol_Form, [&](long double a) { return PoseAt(10, a, 90); });
    TJust_Azimut_Form& azimuth = *TheForms().Just_Azimut_Form;
    OpenFrom(Main().Button6, azimuth);
    TSpinExtEdit* const marks[] = {azimuth.y1, azimuth.y2, azimuth.y3};
    for (int k = 0; k < 3; ++k) TypeAndEnter(*marks[k], Typed(kAzimuthMarks[k], 0));
    RecordThreePoints(azimuth, [&](long double z) { return PoseAt(10, 45, z); });
    TVes_Form& ves = *TheForms().Ves_Form;
    OpenFrom(Main().Button7, ves);
    RecordUnloadedNodes();
    if (road.refinesWithTestLoad)
        RefineWithTheTestLoad();
    else
        ScaleTheLoad();
    Click(ves.Button1);
    Closed(ves);
    CorrectTheRadius();
    WriteAndReadBack();
    const CheckFigures worst = Check();
    if (road.verifies) VerifyWithWeighedLoads();

    const struct {
        const char* name;
        const Worst& worst;
        double bound;
        const char* unit;
    } figures[] = {
        {"length", worst.length, 0.05, "m"},
        {"angle", worst.angle, 0.5, "deg"},
        {"radius", worst.radius, 0.1, "m"},
        {"azimuth", worst.azimuth, 2.0, "deg"},
        {"unloaded_load", worst.unloaded, road.unloadedBound, "% of capacity"},
        {"known_load", worst.known, road.knownBound, "% of capacity"},
    };
    for (const auto& f : figures) {
        char text[160];
        std::snprintf(text, sizeof text, "%.4f %s at %s", f.worst.value, f.unit, f.worst.where.c_str());
        RecordProperty(std::string("worst_") + f.name, text);
        std::printf("[ %s ] worst %s: %s (bound %.2f)\n", road.name, f.name, text, f.bound);
        EXPECT_LE(f.worst.value, f.bound) << f.name << " at " << f.worst.where;
    }
}

// The verification an inspector asks for: at five poses across the working
// range, the unloaded crane and then two weighed loads, each a row of the
// check window's results, and all of them in the session's поверка.json; the
// archive holds the recorder's spoiled settings as found and what it holds
// after the calibration.
void CalibrationRoadTest::VerifyWithWeighedLoads() {
    TTest_Form& check = *TheForms().Test_Form;
    OpenFrom(Main().Button12, check);
    VerificationGroup& group = *check.GroupBox1;
    group.LoadCertificate->setText(QStringLiteral("ГР-17 № 0042"));
    // From the shortest radius to the longest third's; the light load is the
    // one that refined the matrix, steady to 2 % against the sensors' noise.
    const double poses[][2] = {{10, 75}, {16, 55}, {20, 45}, {23, 35}, {30, 45}};
    for (const auto& pose : poses) {
        const double capacity = PoseAt(pose[0], pose[1], 90).capacity;
        const double heavy = std::max(kLightTestLoad, std::round(kCheckLoadShare * capacity * 10) / 10);
        for (const double mass : {kLightTestLoad, heavy}) {
            Hang(mass);
            AwaitReading({check.ExtText4});
            group.Mass->SetValue(mass);
            for (int attempt = 1;; ++attempt) {
                const auto shown = dialogs_->shown.size();
                Click(group.RecordPoint);
                Require(RunUntil([&] { return !group.Measuring(); }, kProgramLimitMs), "the point was not measured");
                if (dialogs_->shown.size() == shown) break;
                Require(attempt < kTestLoadTries, "the point was refused: " + dialogs_->shown.back().toStdString());
            }
        }
        Hang(0);
    }
    const report::Verification& results = group.Results();
    ASSERT_EQ(results.rows.size(), 10u);
    for (const report::VerificationRow& row : results.rows)
        EXPECT_TRUE(row.Pass()) << row.loadShownT << " t shown for " << row.loadReferenceT << " t at " << row.radiusM
                                << " m, " << row.capacityT << " t rated";
    const std::string session = *TheArchiveSession().Folder();
    const auto file = [&session](const char* name) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ReadFilePrefix(session + "/" + name, 1 << 20, bytes, error);
        return bytes;
    };
    const auto verification = file(report::archive::kVerification);
    EXPECT_EQ(std::string(verification.begin(), verification.end()), report::VerificationJson(results));
    const auto before = file(report::archive::kFound);
    const auto after = file(report::archive::kAfter);
    std::ifstream spoiled(folder_ / "wrong.krn", std::ios::binary);
    EXPECT_EQ(before, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(spoiled), {}));
    EXPECT_EQ(after, std::vector<std::uint8_t>(Settings().Bytes().begin(), Settings().Bytes().begin() + S::FileBytes));
    Click(check.Button1);
    Closed(check);

    // The protocol of the session, made from the menu and printed: five poses
    // across the radii, every row within its tolerance, the settings written.
    Main().N11->trigger();
    const auto protocol = file(report::archive::kProtocol);
    const std::string page(protocol.begin(), protocol.end());
    EXPECT_NE(page.find("Ограничитель годен к эксплуатации"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(PrintedPages::ExpectTheTools());
    PrintedPages printer;
    const std::vector<std::string> printed = printer.Print(page);
    ASSERT_GE(printed.size(), 2u);
    for (std::size_t n = 1; n <= printed.size(); ++n)
        EXPECT_NE(printed[n - 1].find("Лист " + std::to_string(n) + " из " + std::to_string(printed.size())),
                  std::string::npos)
            << printed[n - 1];
}

// Length, angle, radius and azimuth keep their figures on every road; the
// load cannot keep its own.
//
// Unloaded, 1 % is out of reach at the long boom: the offset surface,
// quadratic through the nine nodes (10, 20, 30 m by 10, 45, 78°), misses the
// crane's unloaded load signal by up to 2.8 % of the rated capacity at 30 m
// (0.04 to 0.06 t where the capacity is 1.5 to 2 t), and one reading and one
// recording of the sensors' converter noise add up to 1.2 % more there.
//
// A known load carries the same offset. With the cylinder's real
// sensitivities the formulas read it within 2.8 %, and the noise of the
// readings, the recordings and the test weight's own reading adds up to
// 1.7 %: 3 % holds only without the noise.
//
// The matrix that the geometry window derives, k = (sin β / cos θ) · a / (L +
// h·sin θ), gives the hook sheave the arm h·sin θ·cos θ where the cylinder
// holds h·sin θ. With h = 0.6 m and LoadNorm scaled at the middle node it
// reads 15 t at 10 m and 75° as 17 t, 8 % of the rated capacity, and 1 % more
// with the noise.
//
// The test load refining that matrix at the nine nodes makes each node read
// right, and the known load then comes out as with the cylinder's real
// sensitivities, 2.5 to 3.2 % over ten runs: what is left is the unloaded
// offset between the nodes, which no test load mends.
INSTANTIATE_TEST_SUITE_P(Roads, CalibrationRoadTest,
                         ::testing::Values(Road{"DemoMatrix", false, false, 4.0, 4.5, true},
                                           Road{"DerivedMatrix", true, false, 4.0, 9.0},
                                           Road{"RefinedMatrix", true, true, 4.0, 4.0}),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kbln::test
