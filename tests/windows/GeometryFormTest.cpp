// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Geometry_.cpp and windows/BoomPicture.cpp, and what a change there does in
// windows/ThreePointForm.cpp's and windows/Ves_.cpp's windows.
// The boom geometry window: every edit on its field, the sensitivity matrix
// derived from the geometry, the boom type and azimuth buttons with what they
// do to the other windows, and a show that leaves the change flags alone.

#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure/BoomGeometry.h"
#include "settings/Layout.h"
#include "tests/support/BoomByCoordinates.h"
#include "tests/windows/ProgramFixture.h"
#include "widgets/ExtText.h"
#include "windows/BoomPicture.h"
#include "windows/Geometry_.h"
#include "windows/Just_Azimut_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/Ves_.h"

namespace kbln::test {
namespace {

namespace S = SettingsAddr;
using Form = TGeometry_Form;

const QString kImpossibleTriangle = QStringLiteral("Такой треугольник невозможен !");
const QString kReplaceMatrix =
    QStringLiteral("Матрица чувствительностей будет пересчитана по геометрии стрелы. Заменить?");
const QString kNoReference = QStringLiteral(
    "Чувствительность при минимальной длине и максимальном угле равна нулю или не определена: "
    "матрица не изменена !");

// A Real24 keeps 16 significant bits.
void ExpectReal24Near(long double stored, long double value) {
    EXPECT_NEAR(static_cast<double>(stored), static_cast<double>(value),
                std::fabs(static_cast<double>(value)) / 32768 + 1e-12);
}

// The crane of the worked example: its cylinder geometry and calibration points.
struct ExampleField {
    std::uint16_t address;
    long double value;
};
const ExampleField kExample[] = {
    {S::BoomMountA, 3.3},
    {S::BaseMountB, 1.35},
    {S::CylinderLengthC, 2.1},
    {S::ReferenceAngleAlpha, 10},
    {S::RadiusNorms, 0.12},
    {S::Point(S::LengthPoints, 0), 10},
    {S::Point(S::LengthPoints, 1), 20},
    {S::Point(S::LengthPoints, 2), 30},
    {S::Point(S::AnglePoints, 0), 10},
    {S::Point(S::AnglePoints, 1), 40},
    {S::Point(S::AnglePoints, 2), 70},
};

// The cells with their length point i and angle point j.
struct Cell {
    TSpinExtEdit* Form::*edit;
    int i, j;
};
const Cell kCells[] = {{&Form::S_min_min, 0, 0}, {&Form::S_min_mid, 0, 1}, {&Form::S_min_max, 0, 2},
                       {&Form::S_mid_min, 1, 0}, {&Form::S_mid_mid, 1, 1}, {&Form::S_mid_max, 1, 2},
                       {&Form::S_max_min, 2, 0}, {&Form::S_max_mid, 2, 1}, {&Form::S_max_max, 2, 2}};

// What the window's cells and the stored matrices hold.
struct Matrix {
    std::vector<long double> cells;
    std::vector<std::uint8_t> bytes;  // offsets and sensitivities, 3 rows of 18
    bool operator==(const Matrix&) const = default;
};

// A cell holds what its setter makes of a number: -10..10.
long double Limited(long double v) { return !(v <= 10) ? 10 : std::max(v, -10.0L); }

class GeometryFormTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        StoreExample();
    }

    static void StoreExample() {
        for (const ExampleField& f : kExample) Settings().PutReal24(f.address, f.value);
        // Sensitivities the geometry would not give, so that a recomputation shows.
        for (const Cell& c : kCells) Settings().PutReal24(S::LoadSensitivities(c.i, c.j), 0.5);
        Settings().PutByte(S::BoomTelescopic, 255);
        Settings().PutByte(S::AzimuthFitted, 255);
        Settings().SettingsModified = Settings().SettingsPending = false;
    }
    // The matrix that the stored geometry and points give, as the window would
    // derive it, so that the next change derives a new one unasked.
    static void StoreTheGeometrysOwnMatrix() {
        const auto r = [](std::uint16_t address) { return Settings().GetReal24(address); };
        const BoomGeometry g{r(S::BoomMountA), r(S::BaseMountB), r(S::CylinderLengthC), r(S::ReferenceAngleAlpha),
                             r(S::RadiusNorms)};
        const auto k = BoomSensitivities(g, {r(S::Point(S::LengthPoints, 0)), r(S::Point(S::LengthPoints, 1)),
                                             r(S::Point(S::LengthPoints, 2))},
                                         {r(S::Point(S::AnglePoints, 0)), r(S::Point(S::AnglePoints, 1)),
                                          r(S::Point(S::AnglePoints, 2))});
        ASSERT_TRUE(k.has_value());
        const SensitivityNodes relative = RelativeToReference(*k, 10);
        for (const Cell& c : kCells) Settings().PutReal24(S::LoadSensitivities(c.i, c.j), relative[c.i][c.j]);
        Settings().SettingsModified = Settings().SettingsPending = false;
    }
    static Form& Geometry() { return *TheForms().Geometry_Form; }
    static void Open() { Geometry().show(); }
    static TSpinExtEdit& Edit(const char* name) {
        auto* edit = Geometry().findChild<TSpinExtEdit*>(QString::fromLatin1(name));
        if (!edit) throw std::runtime_error(std::string("no edit ") + name);
        return *edit;
    }
    static long double Stored(std::uint16_t address) { return Settings().GetReal24(address); }
    static std::uint16_t FieldOf(const char* name) {
        for (const auto& b : Form::Bindings())
            if (std::string(b.name) == name) return b.field.Address();
        throw std::runtime_error(std::string("no binding ") + name);
    }
    static Matrix Snapshot() {
        Matrix m;
        for (const Cell& c : kCells) m.cells.push_back((Geometry().*c.edit)->Value());
        const auto& bytes = Settings().Bytes();
        m.bytes.assign(bytes.begin() + S::LoadOffsetsBase, bytes.begin() + S::LoadOffsetsBase + 54);
        return m;
    }
    // The geometry and the points as the window's edits hold them.
    static BoomGeometry EditedGeometry() {
        const Form& g = Geometry();
        return {g.A->Value(), g.B->Value(), g.C->Value(), g.Alpha->Value(), g.Vylet_Norm->Value()};
    }
    static long double EditedLength(int i) {
        return (std::array{Geometry().Dl_min, Geometry().Dl_mid, Geometry().Dl_max})[i]->Value();
    }
    static long double EditedAngle(int j) {
        return (std::array{Geometry().Ug_min, Geometry().Ug_mid, Geometry().Ug_max})[j]->Value();
    }
    // What cell i, j of the window should hold for the edited geometry and
    // points: its sensitivity found by coordinates, limited as a cell limits
    // it, over the limited sensitivity at the shortest length and steepest angle.
    static long double ExpectedCell(int i, int j) {
        const BoomGeometry g = EditedGeometry();
        const MountedBoom boom{g.a, g.b, g.c, g.alphaDegrees, g.h};
        const long double reference = Limited(SensitivityByCoordinates(boom, EditedLength(0), EditedAngle(2)));
        return Limited(Limited(SensitivityByCoordinates(boom, EditedLength(i), EditedAngle(j))) / reference);
    }
    void RecreateWindows() {
        DestroyForms();
        CreateForms();
    }
};

// Each edit against its field of the layout, with the limits that the edit
// keeps the stored number within.
struct BindingCase {
    const char* name;
    std::uint16_t address;
    bool negated;  // the edit shows the stored number with its sign turned
    long double min, max;
};
const BindingCase kBindingCases[] = {
    {"A", S::BoomMountA, false, -1, 10000},
    {"B", S::BaseMountB, false, -1, 10000},
    {"C", S::CylinderLengthC, false, -1, 10000},
    {"Alpha", S::ReferenceAngleAlpha, false, 0.000001, 90},
    {"Vylet_0", S::RadiusOffset, true, 0.00001, 10000},
    {"Vylet_Norm", S::RadiusNorms, false, 0.00001, 20},
    {"Dl_min", S::Point(S::LengthPoints, 0), false, 0.00001, 100},
    {"Dl_mid", S::Point(S::LengthPoints, 1), false, 0.00001, 100},
    {"Dl_max", S::Point(S::LengthPoints, 2), false, 0.00001, 100},
    {"Ug_min", S::Point(S::AnglePoints, 0), false, 0.000001, 90},
    {"Ug_mid", S::Point(S::AnglePoints, 1), false, 0.000001, 90},
    {"Ug_max", S::Point(S::AnglePoints, 2), false, 0.000001, 90},
    {"S_min_min", S::LoadSensitivities(0, 0), false, -10, 10},
    {"S_min_mid", S::LoadSensitivities(0, 1), false, -10, 10},
    {"S_min_max", S::LoadSensitivities(0, 2), false, -10, 10},
    {"S_mid_min", S::LoadSensitivities(1, 0), false, -10, 10},
    {"S_mid_mid", S::LoadSensitivities(1, 1), false, -10, 10},
    {"S_mid_max", S::LoadSensitivities(1, 2), false, -10, 10},
    {"S_max_min", S::LoadSensitivities(2, 0), false, -10, 10},
    {"S_max_mid", S::LoadSensitivities(2, 1), false, -10, 10},
    {"S_max_max", S::LoadSensitivities(2, 2), false, -10, 10},
};

TEST_F(GeometryFormTest, EveryEditShowsItsFieldAndStoresThereWithinItsLimits) {
    ASSERT_EQ(Form::Bindings().size(), std::size(kBindingCases));
    ASSERT_EQ(Geometry().findChildren<TSpinExtEdit*>().size(), std::size(kBindingCases));
    // A number of its own in every field.
    const auto own = [](const BindingCase& c) { return 0.75L + 0.25L * static_cast<long double>(&c - kBindingCases); };
    for (const BindingCase& c : kBindingCases) Settings().PutReal24(c.address, c.negated ? -own(c) : own(c));
    Open();
    for (const BindingCase& c : kBindingCases) {
        EXPECT_EQ(Edit(c.name).Value(), own(c)) << c.name;
        EXPECT_TRUE(Edit(c.name).accessibleDescription().isEmpty()) << c.name;
        EXPECT_FALSE(Edit(c.name).accessibleName().isEmpty()) << c.name;
    }
    for (const BindingCase& c : kBindingCases) {
        SCOPED_TRACE(c.name);
        TSpinExtEdit& edit = Edit(c.name);
        const auto shown = [&c] { return c.negated ? -Stored(c.address) : Stored(c.address); };
        edit.SetValue(2.5);
        for (long double typed : {1e6L, -1e6L, 2.5L}) {
            Settings().SettingsModified = Settings().SettingsPending = false;
            edit.SetValue(typed);
            ExpectReal24Near(shown(), std::clamp(typed, c.min, c.max));
            EXPECT_TRUE(Settings().SettingsModified && Settings().SettingsPending);
        }
    }
}

// Each change that recomputes, from a field that first held something else;
// the last one sets the steepest point at 90°, where only the cells' limits
// hold the sensitivity.
struct RecomputeCase {
    const char* name;
    std::uint16_t address;
    long double storedFirst, changedTo;
};
const RecomputeCase kRecomputeCases[] = {
    {"A", S::BoomMountA, 3.0, 3.3},
    {"B", S::BaseMountB, 1.5, 1.35},
    {"C", S::CylinderLengthC, 2.0, 2.1},
    {"Alpha", S::ReferenceAngleAlpha, 12, 10},
    {"Vylet_Norm", S::RadiusNorms, 0.2, 0.12},
    {"Dl_min", S::Point(S::LengthPoints, 0), 12, 10},
    {"Dl_mid", S::Point(S::LengthPoints, 1), 22, 20},
    {"Dl_max", S::Point(S::LengthPoints, 2), 28, 30},
    {"Ug_min", S::Point(S::AnglePoints, 0), 12, 10},
    {"Ug_mid", S::Point(S::AnglePoints, 1), 45, 40},
    {"Ug_max", S::Point(S::AnglePoints, 2), 60, 70},
    {"Ug_max", S::Point(S::AnglePoints, 2), 70, 90},
};

TEST_F(GeometryFormTest, AChangeSetsEveryCellToItsSensitivityRelativeToTheShortestSteepestNode) {
    for (const RecomputeCase& c : kRecomputeCases) {
        SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(static_cast<double>(c.changedTo)));
        Geometry().close();
        StoreExample();
        Settings().PutReal24(c.address, c.storedFirst);
        StoreTheGeometrysOwnMatrix();
        Open();
        Edit(c.name).SetValue(c.changedTo);
        EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
        for (const Cell& cell : kCells) {
            SCOPED_TRACE((Geometry().*cell.edit)->objectName().toStdString());
            const long double expected = ExpectedCell(cell.i, cell.j);
            EXPECT_NEAR(static_cast<double>((Geometry().*cell.edit)->Value()), static_cast<double>(expected), 1e-12);
            ExpectReal24Near(Stored(S::LoadSensitivities(cell.i, cell.j)), expected);
        }
        EXPECT_EQ(Geometry().S_min_max->text(), " 1.000");
    }
}

struct ImpossibleCase {
    const char* name;
    std::uint16_t address;
    long double value;
};
const ImpossibleCase kImpossibleCases[] = {
    {"C", S::CylinderLengthC, 5.0},  // longer than A and B together
    {"B", S::BaseMountB, 6.0},       // longer than A and C together
    {"A", S::BoomMountA, 0.0},       // no side at all
};

TEST_F(GeometryFormTest, AnImpossibleTriangleIsToldAtEachChangeAndLeavesTheMatrix) {
    for (const ImpossibleCase& c : kImpossibleCases) {
        SCOPED_TRACE(c.name);
        Geometry().close();
        StoreExample();
        dialogs_->shown.clear();
        Open();
        const Matrix before = Snapshot();
        Edit(c.name).SetValue(c.value);
        EXPECT_EQ(dialogs_->shown, QStringList{kImpossibleTriangle});
        EXPECT_EQ(Snapshot(), before);
        ExpectReal24Near(Stored(c.address), c.value);
        Geometry().Ug_mid->SetValue(45);
        EXPECT_EQ(dialogs_->shown, (QStringList{kImpossibleTriangle, kImpossibleTriangle}));
        EXPECT_EQ(Snapshot(), before);
    }
}

// With A = B the cylinder shrinks to nothing when the boom stands at
// Alpha - γ₀: at that steepest point the sensitivity is not a number.
TEST_F(GeometryFormTest, AReferenceNodeWithoutASensitivityLeavesTheMatrixAndSaysWhy) {
    Settings().PutReal24(S::BaseMountB, 3.3);
    Settings().PutReal24(S::Point(S::AnglePoints, 2), 45);
    Open();
    const Matrix before = Snapshot();
    const Form& g = Geometry();
    const long double a = g.A->Value(), b = g.B->Value(), c = g.C->Value();
    const long double gamma0 = std::acos((a * a + b * b - c * c) / (2 * a * b)) * 180 / std::numbers::pi_v<long double>;
    const long double alpha = g.Ug_max->Value() + gamma0;
    ASSERT_LT(alpha, 90);
    Edit("Alpha").SetValue(alpha);
    EXPECT_EQ(dialogs_->shown, QStringList{kNoReference});
    EXPECT_EQ(Snapshot(), before);
    ExpectReal24Near(Stored(S::ReferenceAngleAlpha), alpha);
}

TEST_F(GeometryFormTest, ThePivotsDistanceIsStoredNegatedAndRecomputesNothing) {
    Open();
    const Matrix before = Snapshot();
    Edit("Vylet_0").SetValue(1.5);
    EXPECT_EQ(Stored(S::RadiusOffset), -1.5L);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(dialogs_->shown.isEmpty());
}

struct OpeningCase {
    bool telescopic;
    bool modified, pending;
};
const OpeningCase kOpeningCases[] = {{false, true, false}, {false, false, true}, {true, false, false}};

TEST_F(GeometryFormTest, OpeningLaysOutTheBoomTypeSelectsTheStoredButtonsAndKeepsTheChangeFlags) {
    for (const OpeningCase& c : kOpeningCases) {
        SCOPED_TRACE(c.telescopic ? "telescopic" : "constant length");
        RecreateWindows();  // no radio button selected yet: opening runs the handlers
        Settings().PutByte(S::BoomTelescopic, c.telescopic ? 255 : 0);
        Settings().PutByte(S::AzimuthFitted, 0);
        Settings().SettingsModified = c.modified;
        Settings().SettingsPending = c.pending;
        Main().Button4->setEnabled(!c.telescopic);
        Main().Button6->setEnabled(true);
        Open();
        EXPECT_EQ(Settings().SettingsModified, c.modified);
        EXPECT_EQ(Settings().SettingsPending, c.pending);
        const Form& g = Geometry();
        EXPECT_EQ(g.RadioButton1->isChecked(), c.telescopic);
        EXPECT_EQ(g.RadioButton2->isChecked(), !c.telescopic);
        EXPECT_TRUE(g.RadioButton4->isChecked());
        EXPECT_EQ(Main().Button4->isEnabled(), c.telescopic);
        EXPECT_FALSE(Main().Button6->isEnabled());
        EXPECT_EQ(Settings().GetByte(S::BoomTelescopic), c.telescopic ? 255 : 0);
        EXPECT_EQ(g.GroupBox3->title(), c.telescopic ? "Матрица чуствительностей" : "Матрица чуствит.");
        for (TSpinExtEdit* shown : {g.Dl_min, g.S_min_min, g.S_min_mid, g.S_min_max}) EXPECT_TRUE(shown->isVisible());
        for (QWidget* column : std::initializer_list<QWidget*>{g.Label1, g.Dl_mid, g.Dl_max, g.S_mid_min, g.S_mid_mid,
                                                               g.S_mid_max, g.S_max_min, g.S_max_mid, g.S_max_max})
            EXPECT_EQ(column->isVisible(), c.telescopic) << column->objectName().toStdString();
        // The whole window fits a 1366 x 768 screen with its title bar.
        EXPECT_LE(g.frameGeometry().width(), 1366);
        EXPECT_LE(g.frameGeometry().height(), 768 - 30);
    }
}

TEST_F(GeometryFormTest, TheDimensionEditsStandOnThePictureApart) {
    Open();
    const Form& g = Geometry();
    const TSpinExtEdit* onPicture[] = {g.A, g.B, g.C, g.Alpha, g.Vylet_0, g.Vylet_Norm};
    for (const TSpinExtEdit* e : onPicture) {
        EXPECT_EQ(e->parentWidget(), g.Picture) << e->objectName().toStdString();
        EXPECT_TRUE(g.Picture->rect().contains(e->geometry())) << e->objectName().toStdString();
        for (const TSpinExtEdit* other : onPicture)
            EXPECT_TRUE(other == e || !e->geometry().intersects(other->geometry())) << e->objectName().toStdString();
    }
}

// Each radio button in turn, with the main window's button and the
// calibration window it governs.
struct RadioCase {
    QRadioButton* Form::*button;
    std::uint16_t flag;
    std::uint8_t stored;
    QPushButton* TForm1::*mainButton;
    bool enabled;
    QWidget* (*closes)();  // shown before the switch and closed by it, if any
    bool threeColumns;
};
QWidget* LengthCalibration() { return TheForms().Just_Dlina_Form; }
QWidget* AzimuthCalibration() { return TheForms().Just_Azimut_Form; }
const RadioCase kRadioCases[] = {
    {&Form::RadioButton2, S::BoomTelescopic, 0, &TForm1::Button4, false, LengthCalibration, false},
    {&Form::RadioButton1, S::BoomTelescopic, 255, &TForm1::Button4, true, nullptr, true},
    {&Form::RadioButton4, S::AzimuthFitted, 0, &TForm1::Button6, false, AzimuthCalibration, true},
    {&Form::RadioButton3, S::AzimuthFitted, 255, &TForm1::Button6, true, nullptr, true},
};

TEST_F(GeometryFormTest, SwitchingTheBoomTypeOrTheAzimuthFollowsInTheOtherWindows) {
    Open();
    Main().Button4->setEnabled(true);
    Main().Button6->setEnabled(true);
    QWidget* calibration[] = {TheForms().Just_Dlina_Form, TheForms().Just_Azimut_Form};
    // Voltages in rising order, so that the calibration windows may close.
    for (const std::uint16_t base : {S::LengthPointVolts, S::AzimuthPointVolts})
        for (int k = 0; k < 3; ++k) Settings().PutReal24(S::Point(base, k), 1.0L + k);
    for (const RadioCase& c : kRadioCases) {
        QRadioButton& button = *(Geometry().*c.button);
        SCOPED_TRACE(button.objectName().toStdString());
        for (QWidget* w : calibration) w->show();
        Settings().SettingsModified = Settings().SettingsPending = false;
        button.click();
        EXPECT_EQ(Settings().GetByte(c.flag), c.stored);
        EXPECT_TRUE(Settings().SettingsModified && Settings().SettingsPending);
        EXPECT_EQ((Main().*c.mainButton)->isEnabled(), c.enabled);
        for (QWidget* w : calibration) {
            const bool closed = c.closes && w == c.closes();
            EXPECT_EQ(w->isVisible(), !closed) << w->windowTitle().toStdString();
        }
        EXPECT_EQ(Geometry().S_max_max->isVisible(), c.threeColumns);
        EXPECT_EQ(Geometry().Dl_max->isVisible(), c.threeColumns);
    }
}

// A display in each calibration window that shows the middle angle point.
class PointDisplays {
public:
    explicit PointDisplays(std::initializer_list<QWidget*> windows) {
        for (QWidget* w : windows) {
            auto* display = new TExtText(w);
            display->SetValueFormat(QStringLiteral("##0.0°"));
            display->onQuery = [this, display](QWidget*, std::int32_t, std::int32_t, long double& v) {
                v = Settings().GetReal24(S::Point(S::AnglePoints, 1));
                ++queries[display];
            };
            displays.push_back(display);
        }
    }
    std::vector<TExtText*> displays;
    std::map<TExtText*, int> queries;
};

TEST_F(GeometryFormTest, ChangingAPointShowsItInEveryVisibleCalibrationWindow) {
    const Forms& f = TheForms();
    PointDisplays points({f.Just_Dlina_Form, f.Just_Ugol_Form, f.Ves_Form});
    for (QWidget* w : std::initializer_list<QWidget*>{f.Just_Dlina_Form, f.Just_Ugol_Form, f.Ves_Form}) w->show();
    points.queries.clear();  // showing a window queries its displays once
    Open();
    Edit("A").SetValue(3.4);
    for (TExtText* d : points.displays) EXPECT_EQ(points.queries[d], 0) << "a dimension is no point";
    Edit("Ug_mid").SetValue(45);
    for (TExtText* d : points.displays) {
        EXPECT_EQ(points.queries[d], 1);
        EXPECT_EQ(d->Value(), 45);
    }
    f.Ves_Form->close();
    Edit("Dl_max").SetValue(29);
    EXPECT_EQ(points.queries[points.displays[0]], 2);
    EXPECT_EQ(points.queries[points.displays[1]], 2);
    EXPECT_EQ(points.queries[points.displays[2]], 1) << "a hidden window is left alone";
}

// A matrix that no geometry gives (measured on the crane, refined with a test
// load, typed by hand) is the engineer's: an arrow's click up and back down
// asks before it, and No keeps every cell while the dimension is stored.
TEST_F(GeometryFormTest, AMatrixThatIsNotTheGeometrysOwnIsReplacedOnlyWhenTheEngineerAgrees) {
    const struct {
        const char* name;
        bool typedCell;  // the geometry's own matrix with one cell typed over
    } cases[] = {{"A", false}, {"Ug_mid", false}, {"Vylet_Norm", false}, {"C", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.typedCell ? ", a cell typed" : ", a measured matrix"));
        Geometry().close();
        StoreExample();
        if (c.typedCell) StoreTheGeometrysOwnMatrix();
        dialogs_->shown.clear();
        Open();
        if (c.typedCell) Geometry().S_mid_mid->SetValue(0.777);
        const Matrix before = Snapshot();
        TSpinExtEdit& edit = Edit(c.name);
        const long double value = edit.Value();
        edit.StepUp();
        edit.StepDown();
        EXPECT_EQ(dialogs_->shown, (QStringList{kReplaceMatrix, kReplaceMatrix}));
        EXPECT_EQ(Snapshot(), before);
        ExpectReal24Near(Stored(FieldOf(c.name)), value);  // the dimension itself is stored

        // Yes derives the geometry's matrix, which the next change then replaces unasked.
        dialogs_->asks.push_back(true);
        edit.StepUp();
        EXPECT_TRUE(dialogs_->asks.empty());
        EXPECT_NE(Snapshot(), before);
        EXPECT_EQ(Geometry().S_min_max->text(), " 1.000");
        dialogs_->shown.clear();
        edit.StepDown();
        EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    }
}

// The question comes only where the matrix would change: not when the new
// geometry gives the very matrix the cells hold, though the geometry the
// window opened with gave none (a cylinder's length typed back after a slip
// made the triangle impossible), nor for the length columns that a boom of
// constant length hides and its load never reads.
TEST_F(GeometryFormTest, NoQuestionComesWhereTheMatrixWouldNotChange) {
    const struct {
        const char* what;
        void (*spoil)();  // the geometry's own matrix stored, then this
        const char* name;
        long double changedTo;
    } cases[] = {
        {"a cylinder typed back to the matrix's own length",
         [] { Settings().PutReal24(S::CylinderLengthC, 5.0); }, "C", 2.1},
        {"a boom of constant length with other numbers in its hidden cells",
         [] {
             Settings().PutByte(S::BoomTelescopic, 0);
             for (int i = 1; i < 3; ++i)
                 for (int j = 0; j < 3; ++j) Settings().PutReal24(S::LoadSensitivities(i, j), 0.5);
         },
         "A", 3.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Geometry().close();
        StoreExample();
        StoreTheGeometrysOwnMatrix();
        c.spoil();
        dialogs_->shown.clear();
        Open();
        Edit(c.name).SetValue(c.changedTo);
        EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
        for (int j = 0; j < 3; ++j) ExpectReal24Near(Stored(S::LoadSensitivities(0, j)), ExpectedCell(0, j));
    }
}

// Sides of exactly representable lengths: one equal to the sum of the other
// two makes no triangle, in whichever dimension it stands.
TEST_F(GeometryFormTest, ADegenerateTriangleIsImpossibleInEveryOrder) {
    std::array<long double, 3> sides{1, 2, 3};
    do {
        SCOPED_TRACE(testing::Message() << sides[0] << " " << sides[1] << " " << sides[2]);
        Geometry().close();
        StoreExample();
        Settings().PutReal24(S::BoomMountA, sides[0]);
        Settings().PutReal24(S::BaseMountB, sides[1]);
        Settings().PutReal24(S::CylinderLengthC, sides[2]);
        dialogs_->shown.clear();
        Open();
        const Matrix before = Snapshot();
        Edit("Alpha").SetValue(12);
        EXPECT_EQ(dialogs_->shown, QStringList{kImpossibleTriangle});
        EXPECT_EQ(Snapshot(), before);
    } while (std::next_permutation(sides.begin(), sides.end()));
}

}  // namespace
}  // namespace kbln::test
