// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Ves_.cpp, windows/Ves_Layout.cpp and windows/Vylet_.cpp.
// The weight calibration window and the radius window: their bindings to the
// settings image, the cells the boom stands at and their recording, the marks
// of recorded cells, the layouts by boom type and load method, the radius
// correction kept as a growth over the geometry window's offset, and the
// close that takes the geometry window along.

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "settings/Layout.h"
#include "tests/support/AccessibilityEvents.h"
#include "tests/windows/ProgramFixture.h"
#include "widgets/ExtEdit.h"
#include "widgets/ExtText.h"
#include "windows/Geometry_.h"
#include "windows/LinkWatch.h"
#include "windows/SettingsFlows.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"

namespace kbln::test {
namespace {

namespace S = SettingsAddr;
using Bytes = std::array<std::uint8_t, SettingsImage::Size>;

// These are the bytes the tests write to the boom type and load method settings. The boom type is
// more than a yes or no: the cases below also use 7, which lays out three columns like 255 but
// records at the first length point whatever the live length, as 0 does.
constexpr std::uint8_t kTelescopic = 255, kConstantLength = 0, kPressure = 255, kRopeForce = 0;
const QColor kLime(0, 255, 0);
const QColor kWhite(255, 255, 255);
const QString kUnloadedQuestion = QStringLiteral("Вы уверены, что кран не нагружен ?");


// A Real24 keeps 16 significant bits.
void ExpectReal24Near(long double stored, long double value) {
    // The allowance is 2^-15 of the value, so for 3.5 it is about 0.0001. The added 1e-12 keeps it
    // above zero when the expected value is 0.
    EXPECT_NEAR(static_cast<double>(stored), static_cast<double>(value),
                std::fabs(static_cast<double>(value)) / 32768 + 1e-12);
}

// Nothing but the Real24 at `address` differs from `before`.
void ExpectOnlyChanged(const std::array<std::uint8_t, SettingsImage::Size>& before, std::uint16_t address) {
    // A reference to the live image, while the caller's snapshot has to be a copy taken before the
    // change under test.
    const auto& now = Settings().Bytes();
    for (std::size_t a = 0; a < before.size(); ++a) {
        // A Real24 takes three bytes, so for address 4417 the bytes 4417 to 4419 are left out of
        // the comparison. Whether they hold the right number is for the caller to check.
        if (a >= address && a < address + 3u) continue;
        // A failed ASSERT returns from this helper alone: the first differing byte is reported
        // once instead of thousands of times, and the calling test goes on.
        ASSERT_EQ(now[a], before[a]) << "touched " << a;
    }
}

// The offset cells, by length point i and angle point j, at their addresses.
struct CellCase {
    // The object name by which findChild looks the edit up in the window, so a renamed control
    // fails at run time and not at compile time.
    const char* name;
    int i, j;
    std::uint16_t address;
};
// The addresses step by 3 bytes per angle point and by 18 per length point: 4393 + 18i + 3j, so i
// = 1, j = 2 gives 4417. The 9 bytes between two length groups belong to none of these cells, and
// ExpectOnlyChanged would notice a write there.
const CellCase kCells[] = {{"S_min_min", 0, 0, 4393}, {"S_min_mid", 0, 1, 4396}, {"S_min_max", 0, 2, 4399},
                           {"S_mid_min", 1, 0, 4411}, {"S_mid_mid", 1, 1, 4414}, {"S_mid_max", 1, 2, 4417},
                           {"S_max_min", 2, 0, 4429}, {"S_max_mid", 2, 1, 4432}, {"S_max_max", 2, 2, 4435}};
using CellSet = std::array<std::array<bool, 3>, 3>;  // [i][j]
// The value initialisation clears the other eight flags, and so exactly one cell is expected to
// stand out.
CellSet Only(int i, int j) {
    CellSet s{};
    s[i][j] = true;
    return s;
}

// Both windows are tested through the program's own form objects and its global settings and crane
// state. Tests therefore set settings first, then open the window, and close and reopen it when a
// changed load method has to take effect.
class WeightRadiusFormsTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // A telescopic crane weighed by the cylinder pressure, its points on round numbers.
        const long double lengths[] = {10, 20, 30}, angles[] = {10, 40, 70}, deflections[] = {0.1, 0.2, 0.3};
        for (int k = 0; k < 3; ++k) {
            Settings().PutReal24(S::Point(S::LengthPoints, k), lengths[k]);
            Settings().PutReal24(S::Point(S::AnglePoints, k), angles[k]);
            Settings().PutReal24(S::Point(S::DeflectionAngles, k), deflections[k]);
        }
        // Quarter steps from 1 to 3.5, so each cell holds a different number that a Real24 stores
        // exactly: S_mid_max is 1 + 1 + 0.5 = 2.5. Later tests can compare untouched cells with
        // plain equality.
        for (const CellCase& c : kCells) Settings().PutReal24(c.address, 1 + c.i + 0.25L * c.j);
        Settings().PutReal24(S::LoadNorm, 1.25);
        Settings().PutReal24(S::HookWeight, 0.5);
        // The two sheave offsets differ by 0.38, which is what the radius window must show as its
        // correction.
        Settings().PutReal24(S::Point(S::RadiusNorms, 0), 0.12);
        Settings().PutReal24(S::Point(S::RadiusNorms, 1), 0.50);
        Settings().PutByte(S::BoomTelescopic, kTelescopic);
        Settings().PutByte(S::LoadByPressure, kPressure);
        // After the settings are written, so that a test starts with both change flags down and
        // any flag it finds was raised by its own steps.
        ClearFlags();
        // 15 m lies between the points 10 and 20, and 25° between 10 and 40, far outside the
        // tolerances. No cell is selectable until a test moves the boom, unless the load is taken
        // from the rope force.
        Boom(15, 25);  // between the nodes
    }

    static TVes_Form& Ves() { return *TheForms().Ves_Form; }
    static TVylet_Form& Vylet() { return *TheForms().Vylet_Form; }
    static TGeometry_Form& Geometry() { return *TheForms().Geometry_Form; }

    // Throws instead of asserting, because the ASSERT macros need a function returning void and
    // this one returns a reference. The exception ends the test with the control's name in its
    // message.
    template <class W>
    static W& Find(QWidget& window, const char* name) {
        W* found = window.findChild<W*>(QString::fromLatin1(name));
        if (!found) throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }
    static TSpinExtEdit& Cell(int i, int j) {
        for (const CellCase& c : kCells)
            if (c.i == i && c.j == j) return Find<TSpinExtEdit>(Ves(), c.name);
        throw std::logic_error("no such cell");
    }
    // The array is a temporary, but it holds pointers to widgets the window owns, so the returned
    // reference outlives it. k must be 0, 1 or 2; nothing checks it.
    static TExtText& LengthPoint(int k) { return *std::array{Ves().Dlmin, Ves().Dlmid, Ves().Dlmax}[k]; }
    static TExtText& AnglePoint(int k) { return *std::array{Ves().Ugmin, Ves().Ugmid, Ves().Ugmax}[k]; }

    static void Boom(long double length, long double angle) {
        TheCraneState().BoomLength = length;
        TheCraneState().BoomAngle = angle;
    }
    // One round of the window's 250 ms queries: the load signal, then the load with the cell states.
    static void Tick() {
        // Stands in for the timer, so a test need not wait for it. The order matters to a caller
        // that reads both: after the second query the cell colours belong to the boom position set
        // before the call.
        Ves().ExtText2->QueryTick();
        Ves().Y->QueryTick();
    }
    // "ЗАПИСАТЬ !", then the measurements of the signal as it stands.
    void Record(bool confirmed) {
        // The answer is queued before the click because the question comes up while click() is
        // still running. Answers are used in the order queued, so a test expecting a second
        // question must queue the first answer before calling Record.
        dialogs_->asks.push_back(confirmed);
        Ves().Button2->click();
        // The measurements are fed in after a refusal too, so a recording that started in spite of
        // a No would come to its end and be seen.
        Measure(kRecordingMeasurements);
    }
    // Asks for the colour of the role the widget really paints its background with, since an edit
    // and a label use different roles.
    static QColor Background(const QWidget& w) { return w.palette().color(w.backgroundRole()); }
    static QColor Neutral() { return Ves().palette().color(QPalette::Window); }
    // Returns a copy, which makes it usable as the "before" of a comparison; a reference would
    // change along with the settings.
    static Bytes Image() { return Settings().Bytes(); }
    // Tells whether the widget would be visible with its window shown, so the layout can be
    // checked while the window itself is closed.
    static bool Shown(const QWidget& w) { return w.isVisibleTo(w.window()); }

    // Each cell's colour: white where the boom is, lime where recorded, else neutral.
    static void ExpectCells(const CellSet& selectable, const CellSet& recorded = {}) {
        for (const CellCase& c : kCells) {
            // White takes precedence over lime: a recorded cell shows its mark only once the boom
            // has left it. Tests that look for marks therefore move the boom away and tick first.
            const QColor expected = selectable[c.i][c.j] ? kWhite : recorded[c.i][c.j] ? kLime : Neutral();
            EXPECT_EQ(Background(Cell(c.i, c.j)), expected) << c.name;
            // The frame goes with selectability alone, so a cell that is merely recorded must have
            // none.
            EXPECT_EQ(Cell(c.i, c.j).Outlined(), selectable[c.i][c.j]) << c.name;
        }
    }
};

// The contrast of two colours as the accessibility guidelines reckon it.
double RelativeLuminance(const QColor& colour) {
    // Undoes the display's gamma for one channel: a straight line for very dark values, a power
    // curve above. Without it a mid grey would count as far brighter than it looks.
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is at least 1. White on black gives 1.05 / 0.05 = 21, and the 0.05 keeps black from dividing
    // by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// --- the weight calibration window: bindings ---------------------------------

struct EditCase {
    // One edit as the window must present it and where it must store: the control's name, its
    // Real24's address, the display format, the limits and the step.
    const char* name;
    std::uint16_t address;
    const char* format;
    long double min, max, step;
    long double typed;  // inside the limits, other than what is stored
};
// The typed numbers are fractions a Real24 holds exactly and differ from what SetUp stored. A
// value equal to the stored one would be no change, and the flags expected after it would stay
// down.
const EditCase kWeightEdits[] = {
    {"S_min_min", 4393, "   ##0.00", -100, 100, 0.01, -7.5},  {"S_min_mid", 4396, "   ##0.00", -100, 100, 0.01, 7.5},
    {"S_min_max", 4399, "   ##0.00", -100, 100, 0.01, 8.5},   {"S_mid_min", 4411, "   ##0.00", -100, 100, 0.01, 9.5},
    {"S_mid_mid", 4414, "   ##0.00", -100, 100, 0.01, 10.5},  {"S_mid_max", 4417, "   ##0.00", -100, 100, 0.01, 11.5},
    {"S_max_min", 4429, "   ##0.00", -100, 100, 0.01, 12.5},  {"S_max_mid", 4432, "   ##0.00", -100, 100, 0.01, 13.5},
    {"S_max_max", 4435, "   ##0.00", -100, 100, 0.01, 14.5},  {"Ves_Norm", 2970, "  #.000", -100, 100, 0.005, 0.875},
    {"SpinExtEdit1", 3000, "  #0.00 T", 1e-7, 100, 0.01, 2.25},
};

// Exact equality is meant here: limits and steps are constants handed to the edit, not numbers
// read back from a Real24.
void ExpectLook(const TSpinExtEdit& edit, const EditCase& c) {
    EXPECT_EQ(edit.ValueFormat(), QString::fromUtf8(c.format));
    EXPECT_EQ(edit.ValueMin(), c.min);
    EXPECT_EQ(edit.ValueMax(), c.max);
    EXPECT_EQ(edit.ValueStep(), c.step);
}

// Each edit shows its field, and a change writes there alone and marks the settings.
template <std::size_t N>
void ExpectEachEditBound(QWidget& window, const EditCase (&cases)[N]) {
    // The array comes in by reference with its length deduced, so a case added to a table is run
    // without a count to maintain.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* found = window.findChild<TSpinExtEdit*>(QString::fromLatin1(c.name));
        ASSERT_NE(found, nullptr);
        TSpinExtEdit& edit = *found;
        ExpectLook(edit, c);
        // Compared with what the settings hold, before the edit is touched: this proves that
        // showing the window filled the edit from this address.
        EXPECT_EQ(edit.Value(), Settings().GetReal24(c.address));
        const Bytes before = Settings().Bytes();
        // Cleared for each edit, or the flags raised by the previous one would hide an edit that
        // forgets to raise its own.
        ClearFlags();
        edit.SetValue(c.typed);
        ExpectReal24Near(Settings().GetReal24(c.address), c.typed);
        ExpectOnlyChanged(before, c.address);
        EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
    }
}

TEST_F(WeightRadiusFormsTest, EachWeightEditShowsItsFieldAndAChangeWritesThereAlone) {
    // Ties the table to the window's own list of bindings: an edit added to the window fails here
    // until it is given a case.
    ASSERT_EQ(TVes_Form::Edits().size(), std::size(kWeightEdits)) << "a binding without a case here";
    Open(Ves());
    EXPECT_EQ(CurrentFlags(), (Flags{false, false})) << "showing is no change";
    ExpectEachEditBound(Ves(), kWeightEdits);
}

TEST_F(WeightRadiusFormsTest, AnEditedCellIsMarkedRecordedAndTheOtherEditsMarkNothing) {
    Open(Ves());
    // These two are changed first, with the boom at no node, so a mark set by either would be the
    // only colour on the matrix.
    Ves().Ves_Norm->SetValue(0.75);
    Ves().SpinExtEdit1->SetValue(1.5);
    Tick();
    ExpectCells({});
    CellSet recorded{};
    for (const CellCase& c : kCells) {
        SCOPED_TRACE(c.name);
        Cell(c.i, c.j).SetValue(-3.25);
        // The marks add up over the loop: after the third cell three must be lime, which also
        // shows that marking one cell does not clear another.
        recorded[c.i][c.j] = true;
        Tick();
        ExpectCells({}, recorded);
    }
}

TEST_F(WeightRadiusFormsTest, ThePointDisplaysShowTheCalibrationPoints) {
    Open(Ves());
    const char* lengths[] = {"  10.00 m ", "  20.00 m ", "  30.00 m "};
    const char* angles[] = {"  10.0° ", "  40.0° ", "  70.0° "};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(LengthPoint(k).text(), QString::fromUtf8(lengths[k])) << k;
        EXPECT_EQ(AnglePoint(k).text(), QString::fromUtf8(angles[k])) << k;
    }
}

// --- the weight calibration window: where the boom stands --------------------

using Points = std::array<long double, 3>;
constexpr Points kLengthPoints{10, 20, 30};

// One boom position with what must follow from it: the cells that may be recorded, the point
// displays lit white and whether the second and third columns are there. The length points can be
// replaced for a case that needs a special distance.
struct NodeCase {
    const char* what;
    std::uint8_t telescopic;
    long double length, angle;
    CellSet selectable;
    std::array<bool, 3> lengthLit, angleLit;
    bool threeColumns;
    Points lengthPoints = kLengthPoints;
};
// Points a binary number holds exactly, so that the boom's distance from the first is exactly 0.05 m.
constexpr long double kTiny = 0.0078125L;
// A point counts as reached when the boom is less than 0.05 m or less than 2.0° away, the limits
// themselves excluded. For 20.03 m and 71.5° the distances are 0.03 and 1.5, giving length 1 and
// angle 2; 42° is exactly 2.0 from 40 and gives nothing. Type 7 is judged as if the boom stood at
// the first length: a mid point of 10.03 lights up, being 0.03 from 10, yet its cell stays out of
// reach.
const NodeCase kNodeCases[] = {
    {"0.03 m and 1.5° off the mid length, max angle", kTelescopic, 20.03, 71.5, Only(1, 2), {false, true, false},
     {false, false, true}, true},
    {"just inside both tolerances", kTelescopic, 30.049, 8.01, Only(2, 0), {false, false, true},
     {true, false, false}, true},
    {"0.05 m off a length point", kTelescopic, 10.05, 40, {}, {false, false, false}, {false, true, false}, true},
    {"exactly 0.05 m off a length point", kTelescopic, kTiny + 0.05L, 40, {}, {false, false, false},
     {false, true, false}, true, {kTiny, 20, 30}},
    {"exactly 2.0° off an angle point", kTelescopic, 20, 42, {}, {false, true, false}, {false, false, false}, true},
    {"between the nodes", kTelescopic, 15, 25, {}, {false, false, false}, {false, false, false}, true},
    {"constant length, at whatever length", kConstantLength, 99, 39, Only(0, 1), {true, false, false},
     {false, true, false}, false},
    {"boom type 7: three columns, the first length point only", 7, 20, 40, Only(0, 1), {true, false, false},
     {false, true, false}, true},
    {"boom type 7, the mid point within the tolerance of the first", 7, 10.03, 40, Only(0, 1), {true, true, false},
     {false, true, false}, true, {10, 10.03, 30}},
};

TEST_F(WeightRadiusFormsTest, OnlyTheCellsTheBoomStandsAtAreSelectable) {
    for (const NodeCase& c : kNodeCases) {
        SCOPED_TRACE(c.what);
        Settings().PutByte(S::BoomTelescopic, c.telescopic);
        // Rewritten in each round, because some cases bring their own length points and the next
        // case must not inherit them.
        for (int k = 0; k < 3; ++k) Settings().PutReal24(S::Point(S::LengthPoints, k), c.lengthPoints[k]);
        Boom(c.length, c.angle);
        Open(Ves());
        ExpectCells(c.selectable);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Background(LengthPoint(k)), c.lengthLit[k] ? kWhite : Neutral()) << "length point " << k;
            EXPECT_EQ(Background(AnglePoint(k)), c.angleLit[k] ? kWhite : Neutral()) << "angle point " << k;
        }
        bool any = false;
        for (const auto& column : c.selectable)
            for (bool s : column) any = any || s;
        // The record button has to be usable exactly when at least one cell is selectable; a lit
        // length or angle point alone is not enough.
        EXPECT_EQ(Ves().Button2->isEnabled(), any);
        EXPECT_EQ(Shown(*Ves().S_max_max), c.threeColumns);
        EXPECT_EQ(Shown(*Ves().Dlmax), c.threeColumns);
        EXPECT_TRUE(Shown(*Ves().S_min_max));
        // Closed so that the next case goes through a full show and is laid out for its own boom
        // type.
        Ves().close();
    }
}

// White against the grey face is not seen (1.14 : 1): the selectable cell
// stands in a dark frame that is, against the face and the white alike.
TEST_F(WeightRadiusFormsTest, TheSelectableCellStandsInAFrameOfAtLeastThreeToOne) {
    Boom(20.03, 71.5);
    Open(Ves());
    // Lets the event loop run until the cell states have arrived, so that the picture below is
    // taken of the settled window.
    ASSERT_TRUE(RunUntil([] { return Ves().Button2->isEnabled(); }));
    EXPECT_LT(Contrast(kWhite, Neutral()), 3.0) << "the colour alone is no cue";
    for (const CellCase& c : kCells) {
        TSpinExtEdit& cell = Cell(c.i, c.j);
        if (!cell.isVisible()) continue;
        const QImage shot = cell.grab().toImage();
        // Samples the middle of the top edge, one pixel down, where the frame is drawn and the
        // cell's text does not reach.
        const QColor edge = shot.pixelColor(shot.width() / 2, 1);  // inside the style's own one-pixel line
        if (c.i == 1 && c.j == 2) {
            EXPECT_GE(Contrast(edge, Neutral()), 3.0) << c.name;
            EXPECT_GE(Contrast(edge, kWhite), 3.0) << c.name;
        } else {
            // The other cells are checked the opposite way: their edge must stand out from the
            // frame colour, which it could not do if it were painted in it.
            EXPECT_GE(Contrast(edge, TExtEdit::OutlineColour), 3.0) << c.name << " is framed, though not selectable";
        }
    }
}

TEST_F(WeightRadiusFormsTest, TheCellStatesFollowTheBoomByThemselves) {
    Open(Ves());
    ASSERT_FALSE(Ves().Button2->isEnabled());
    Boom(20.03, 71.5);
    // No Tick here on purpose: the change has to come from the window's own timer while events are
    // processed.
    EXPECT_TRUE(RunUntil([] { return Ves().Button2->isEnabled(); }));
    ExpectCells(Only(1, 2));
}

TEST_F(WeightRadiusFormsTest, AConfirmedPressRecordsTheMeasuredSignalIntoTheSelectableCell) {
    TheCraneState().NetPressureVolts = 3.21;
    TheCraneState().PressureVolts = 4.5;  // the cylinder's signal less the rod side is what counts
    Boom(20.03, 71.5);
    Open(Ves());
    // The window opened with 3.21 on show. Expecting 3.5 afterwards tells the measurements taken
    // after the press from the text displayed before it, and from the 4.5 V of the uncompensated
    // signal.
    TheCraneState().NetPressureVolts = 3.5;  // not shown yet: the measurements after the press count
    const Bytes before = Image();
    Record(true);
    EXPECT_EQ(dialogs_->shown, QStringList{kUnloadedQuestion});
    ExpectReal24Near(Settings().GetReal24(4417), 3.5);
    ExpectOnlyChanged(before, 4417);
    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
    {
        SCOPED_TRACE("white, not lime, while the boom stays at the node");
        Tick();
        ExpectCells(Only(1, 2));
    }
    // The boom moves on to the node at 20 m and 40°: the new cell turns white, and the one just
    // recorded, no longer covered by white, shows its lime mark.
    Boom(20, 40);
    Tick();
    ExpectCells(Only(1, 1), Only(1, 2));
}

// What a press recorded is announced, cell by cell with its node; with the
// rope force the single offset alone.
TEST_F(WeightRadiusFormsTest, ARecordedOffsetIsAnnouncedWithItsNode) {
    TheCraneState().NetPressureVolts = 3.5;
    Boom(20.03, 71.5);
    Open(Ves());
    // Created after the window is open, so announcements made by the opening are not counted. The
    // expected text names the calibration point, 20.00 m and 70.0°, and not the boom's actual
    // 20.03 m and 71.5°.
    AccessibilityEvents heard;
    Record(true);
    EXPECT_EQ(heard.Announced(), QStringList{QStringLiteral("Смещение записано: 20.00 м, 70.0°: 3.50 V")});

    Ves().close();
    Settings().PutByte(S::LoadByPressure, kRopeForce);
    TheCraneState().PressureVolts = 1.25;
    Open(Ves());
    heard.Clear();
    Record(true);
    EXPECT_EQ(heard.Announced(), QStringList{QStringLiteral("Смещение записано: 1.25 V")});
}

TEST_F(WeightRadiusFormsTest, DecliningTheQuestionChangesNothing) {
    TheCraneState().NetPressureVolts = 3.21;
    Boom(20.03, 71.5);
    Open(Ves());
    const Bytes before = Image();
    Record(false);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
    // While the boom stands at the node its white would cover a wrongly set mark, so it is moved
    // away before the colours are checked.
    Boom(15, 25);
    Tick();
    ExpectCells({});
}

TEST_F(WeightRadiusFormsTest, NothingIsRecordedWhileTheLinkIsLost) {
    TheCraneState().NetPressureVolts = 3.21;
    Boom(20.03, 71.5);
    Open(Ves());
    TheCraneState().Stale = true;
    Tick();
    ASSERT_TRUE(Ves().ExtText2->text().contains(TExtText::NoDataText));
    const Bytes before = Image();
    Record(true);
    // The refusal comes in place of the question about the unloaded crane, not after it: with no
    // live signal there is nothing to confirm.
    EXPECT_EQ(dialogs_->shown, QStringList{LinkWatch::NothingToRecord});
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
    TheCraneState().Stale = false;
    Tick();
    dialogs_->shown.clear();
    // The answer queued for the refused press was also a yes, so this press is confirmed whether
    // or not that one was used up.
    Record(true);
    EXPECT_EQ(dialogs_->shown, QStringList{kUnloadedQuestion});
    ExpectReal24Near(Settings().GetReal24(4417), 3.21);
}

// The offset is the mean of five answered measurements of a steady signal
// with the boom at its node; a recorder that stops answering, a signal that
// still moves or a boom that luffs away records nothing and says why.
TEST_F(WeightRadiusFormsTest, AnOffsetIsTheMeanOfFiveAnsweredSteadyMeasurementsAtTheNode) {
    // The steady row averages (3.20 + 3.21 + 3.22 + 3.21 + 3.21) / 5 = 3.21 with a spread of 0.02
    // V. The settling row spreads over 0.20 V and is refused, although its mean would be a
    // plausible offset.
    const struct {
        const char* what;
        std::array<long double, kRecordingMeasurements> volts;
        int staleFrom;  // -1: the recorder answers throughout
        int luffFrom;   // -1: the boom stands
        const char* told;  // nullptr: the mean recorded
    } cases[] = {
        {"steady", {3.20, 3.21, 3.22, 3.21, 3.21}, -1, -1, nullptr},
        {"a recorder that froze at the second", {3.21, 3.21, 3.21, 3.21, 3.21}, 1, -1, "НЕТ СВЯЗИ С РЕГИСТРАТОРОМ"},
        {"a pressure that still settles", {3.00, 3.05, 3.10, 3.15, 3.20}, -1, -1, "Напряжение не установилось"},
        {"a boom that luffs away meanwhile", {3.21, 3.21, 3.21, 3.21, 3.21}, -1, 2, "Стрела двигалась"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ves().close();
        Boom(20.03, 71.5);
        // Differs from each measured voltage, so recording what was on show at the press would be
        // noticed.
        TheCraneState().NetPressureVolts = 2;
        Open(Ves());
        Tick();
        ClearFlags();
        const Bytes before = Image();
        dialogs_->shown.clear();
        dialogs_->asks = {true};
        Ves().Button2->click();
        for (int n = 0; n < static_cast<int>(kRecordingMeasurements); ++n) {
            TheCraneState().NetPressureVolts = c.volts[n];
            TheCraneState().Stale = c.staleFrom >= 0 && n >= c.staleFrom;
            // From the third measurement the angle goes 71.1, 70.7, 70.3. These are still within
            // 2° of the 70° point, so the refusal has to come from the movement itself and not
            // from the boom leaving the node.
            if (c.luffFrom >= 0 && n >= c.luffFrom) Boom(20.03, 71.5 - 0.4 * (n - c.luffFrom + 1));
            Measure();
        }
        TheCraneState().Stale = false;
        // The question about the unloaded crane is shown in each case; a refusal adds one message
        // after it, while success adds none.
        ASSERT_EQ(dialogs_->shown.size(), c.told ? 2 : 1);
        if (c.told) {
            EXPECT_TRUE(dialogs_->shown[1].contains(QString::fromUtf8(c.told))) << dialogs_->shown[1].toStdString();
            EXPECT_EQ(Image(), before);
        } else {
            ExpectReal24Near(Settings().GetReal24(4417), 3.21);
        }
        // The caption must be back after success and refusal alike, which shows that the measuring
        // has ended and the button can be pressed again.
        EXPECT_EQ(Ves().Button2->text(), QStringLiteral("ЗАПИСАТЬ !"));
    }
}

// A crane that reads a load, or an offset that would move the reading far,
// is asked about once more after the window's own question, naming the point
// and the voltages, with No as its default; No stores nothing.
struct DoubtCase {
    const char* what;
    std::uint8_t byPressure;
    long double load, percent;  // the live load and its share of the rated capacity (25 t)
    long double signal;         // the shown load signal; the cell held 2.50 V (1.00 V with the rope force)
    bool loadNormErased;
    const char* question;       // the second question, or nothing
};
// The shift is the change in volts times the normalisation, the sensitivities being set to 1:
// (5.30 - 2.50) × 1.25 = 3.5 t, 14 % of 25 t. Either the load or the shift must exceed a tenth:
// 10.4 % asks, though it is printed as 10 %, while exactly 10 % with a shift of 1.25 t does not.
const DoubtCase kDoubtCases[] = {
    {"8 t on the hook", kPressure, 8, 32, 2.55, false,
     "Сейчас показывается груз 8.0 т (32 % грузоподъёмности). Кран точно без груза?\n"
     "\nТочка 20.00 м, 70.0°: 2.55 V вместо 2.50 V."},
    {"an offset moving the reading by 3.5 t", kPressure, 0.5, 2, 5.3, false,
     "Новое смещение сдвигает показание веса на 3.5 т (14 % грузоподъёмности). Кран точно без груза?\n"
     "\nТочка 20.00 м, 70.0°: 5.30 V вместо 2.50 V."},
    {"just over a tenth", kPressure, 2.6, 10.4, 2.5, false,
     "Сейчас показывается груз 2.6 т (10 % грузоподъёмности). Кран точно без груза?\n"
     "\nТочка 20.00 м, 70.0°: 2.50 V вместо 2.50 V."},
    {"a tenth exactly, a small shift", kPressure, 2.5, 10, 3.5, false, nullptr},
    {"a blank normalisation: no load to judge", kPressure, 8, 32, 5.0, true, nullptr},
    {"the rope force, loaded", kRopeForce, 8, 32, 1.2, false,
     "Сейчас показывается груз 8.0 т (32 % грузоподъёмности). Кран точно без груза?\n"
     "\nСмещение: 1.20 V вместо 1.00 V."},
};

TEST_F(WeightRadiusFormsTest, ACraneThatMayBeLoadedIsAskedAboutWithTheFigures) {
    for (const DoubtCase& c : kDoubtCases) {
        for (const bool confirmed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (confirmed ? ", Yes" : ", No"));
            Ves().close();
            Settings().PutByte(S::LoadByPressure, c.byPressure);
            // An accepted round has overwritten its cell, so the matrix is restored each time;
            // otherwise the "instead of 2.50 V" in the question, and the shift, would depend on
            // the rounds before.
            for (const CellCase& cell : kCells) {
                Settings().PutReal24(cell.address, 1 + cell.i + 0.25L * cell.j);
                Settings().PutReal24(S::LoadSensitivities(cell.i, cell.j), 1);
            }
            Settings().PutReal24(S::LoadNorm, 1.25);
            // Writes the raw bytes FF FF FF, the state of an erased field, past the number
            // conversion. The normalisation was restored just above, so this affects the current
            // round alone.
            if (c.loadNormErased) std::fill_n(Settings().Bytes().begin() + S::LoadNorm, 3, 0xFF);
            ClearFlags();
            CraneState& live = TheCraneState();
            live.Load = c.load;
            live.Capacity = 25;
            live.LoadPercent = c.percent;
            (c.byPressure ? live.NetPressureVolts : live.PressureVolts) = c.signal;
            Boom(20.03, 71.5);
            dialogs_->shown.clear();
            Open(Ves());
            const std::uint16_t cell = c.byPressure ? 4417 : 4393;
            const Bytes before = Image();
            // Answers the window's own question with Yes. The answer Record queues next is then
            // left for the second question, if there is one.
            dialogs_->asks.push_back(true);
            Record(confirmed);
            QStringList asked{kUnloadedQuestion};
            if (c.question) asked << QString::fromUtf8(c.question);
            EXPECT_EQ(dialogs_->shown, asked);
            // The second question must have No as its default and the window's own question must
            // not, so the list equals what was asked without its first entry.
            EXPECT_EQ(dialogs_->askedDefaultNo, asked.mid(1));
            dialogs_->askedDefaultNo.clear();
            // Without a second question the value is stored in both rounds, since the queued No is
            // never asked for.
            if (c.question && !confirmed) {
                EXPECT_EQ(Image(), before);
                EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
            } else {
                ExpectReal24Near(Settings().GetReal24(cell), c.signal);
            }
            // Drops the answer left over when no second question came; it would otherwise answer
            // the first question of the next round.
            dialogs_->asks.clear();
        }
    }
}

TEST_F(WeightRadiusFormsTest, OnePressRecordsEveryCellTheBoomStandsAt) {
    // With angle points 10 and 11 a boom at 10.5° is 0.5° from both, so two cells in the same
    // column are selectable at once.
    Settings().PutReal24(S::Point(S::AnglePoints, 1), 11);  // closer to the first angle point than the tolerance
    TheCraneState().NetPressureVolts = -2.5;
    Boom(20, 10.5);
    Open(Ves());
    CellSet both{};
    both[1][0] = both[1][1] = true;
    ExpectCells(both);
    Record(true);
    ExpectReal24Near(Settings().GetReal24(4411), -2.5);
    ExpectReal24Near(Settings().GetReal24(4414), -2.5);
    ExpectReal24Near(Settings().GetReal24(4417), 2.5);  // untouched: 1 + 1 + 0.25 × 2
    Boom(15, 25);
    Tick();
    ExpectCells({}, both);
}

// "Отменить" takes back one press (the two cells it recorded, with their
// marks), a typed normalisation and a typed hook weight, in the reverse order,
// down to what the window showed when it was opened.
TEST_F(WeightRadiusFormsTest, UndoTakesBackRecordingsAndTypedValuesWithTheirMarks) {
    Settings().PutReal24(S::Point(S::AnglePoints, 1), 11);  // two cells at once, as above
    TheCraneState().NetPressureVolts = -2.5;
    Boom(20, 10.5);
    Open(Ves());
    QPushButton& undo = Find<QPushButton>(Ves(), "ButtonUndo");
    EXPECT_EQ(undo.accessibleName(), QStringLiteral("Отменить"));
    EXPECT_FALSE(undo.isEnabled());
    // Taken after opening, since undo goes back to what the window showed then and not to the
    // state before it.
    const Bytes opened = Image();
    Record(true);
    const Bytes recorded = Image();
    TypeAndEnter(*Ves().Ves_Norm, QStringLiteral("2.5"));
    const Bytes normalised = Image();
    TypeAndEnter(*Ves().SpinExtEdit1, QStringLiteral("0.75"));
    ASSERT_NE(Image(), normalised);
    CellSet both{};
    both[1][0] = both[1][1] = true;

    // The newest change is undone first: the hook weight, then the normalisation, then the press.
    // The two cells recorded together form one step, so three clicks lead back to the start and
    // the button goes out of use.
    const Bytes steps[] = {normalised, recorded, opened};
    for (const Bytes& expected : steps) {
        ClearFlags();
        ASSERT_TRUE(undo.isEnabled());
        undo.click();
        // The whole image is compared, so an undo that restored its own field but disturbed
        // another would fail.
        EXPECT_EQ(Image(), expected);
        EXPECT_EQ(CurrentFlags(), (Flags{true, true})) << "an undo is a change as any other";
    }
    EXPECT_FALSE(undo.isEnabled());
    Boom(15, 25);
    Tick();
    ExpectCells({}, {});  // the marks went back with the values
    {
        SCOPED_TRACE("Ctrl+Z, the focus in a cell");
        Boom(20, 10.5);
        Tick();
        Record(true);
        Ves().S_min_min->setFocus();
        // The key is sent to a focused edit, which might keep an undo of its text for itself; the
        // window's undo has to get it and take back the recording.
        QTest::keyClick(Ves().S_min_min, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Image(), opened);
    }
    {
        SCOPED_TRACE("a showing starts afresh");
        Record(true);
        Ves().close();
        Open(Ves());
        EXPECT_FALSE(undo.isEnabled());
        Boom(15, 25);
        Tick();
        // Reopening drops the undo history and nothing else: the recorded cells keep their marks.
        ExpectCells({}, both);
    }
}

TEST_F(WeightRadiusFormsTest, ASignalOutsideTheCellsRangeIsStoredAtItsLimit) {
    TheCraneState().NetPressureVolts = 250;
    Boom(20.03, 71.5);
    Open(Ves());
    Record(true);
    // 250 V is far above the cell's limit of 100. Exact equality is right, as 100 fits a Real24
    // without rounding.
    EXPECT_EQ(Settings().GetReal24(4417), 100);
}

TEST_F(WeightRadiusFormsTest, RecordingAnUnchangedTextWritesNothingAndMarksNothing) {
    Settings().PutReal24(4417, 3.21);
    ClearFlags();
    // Changes are judged by the displayed text: 3.214 and 3.21 both read 3.21 with two decimals.
    // Nothing is written, so the cell gets no recorded mark either.
    TheCraneState().NetPressureVolts = 3.214;  // shows as 3.21 too
    Boom(20.03, 71.5);
    Open(Ves());
    const Bytes before = Image();
    Record(true);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
    Boom(15, 25);
    Tick();
    ExpectCells({});
}

TEST_F(WeightRadiusFormsTest, TheMarksOutliveTheWindowUntilTheyAreCleared) {
    Open(Ves());
    Ves().S_max_min->SetValue(6);
    Ves().close();
    Open(Ves());
    ExpectCells({}, Only(2, 0));
    Ves().ClearRecordedMarks();
    // Checked before and after a tick: clearing must repaint at once, and the next query must not
    // bring the marks back.
    ExpectCells({});
    Tick();
    ExpectCells({});
}

// Settings loaded afresh, from a file or from the recorder, were recorded by
// nobody here.
TEST_F(WeightRadiusFormsTest, BothSettingsLoadsClearTheMarks) {
    // The two ways in which a whole set of settings arrives. Both replace the offsets, so marks
    // left from earlier recordings would vouch for values that were not recorded in this window.
    const std::function<void()> loads[] = {
        [] {
            PresetFileName() = ProgramFolder() + "/_DEMO.krn";
            LoadSettingsFile();
        },
        [] { ReadSettingsFromRecorder(); },
    };
    // The second load reads over the link, so a simulated recorder is attached and the port opened
    // before the loop begins.
    ports_->Attach(1, &recorder_);
    ASSERT_TRUE(PortOpen(1, 38400, true, false));
    Link().LinkOpen = true;
    for (const auto& load : loads) {
        Open(Ves());
        Ves().S_max_min->SetValue(6);
        Ves().close();
        ClearFlags();
        load();
        // The load has replaced the image, so the pressure method and the telescopic type are set
        // again; with another layout some of the cells looked at below would be hidden or out of
        // use.
        Settings().PutByte(S::LoadByPressure, 255);
        Settings().PutByte(S::BoomTelescopic, 255);
        Boom(15, 25);
        Open(Ves());
        ExpectCells({});
        Ves().close();
    }
}

// After a recording the boom moves on and the button goes out of use: its
// focus must not land in a cell, where a key would replace a recorded offset.
TEST_F(WeightRadiusFormsTest, TheFocusLeavesTheRecordButtonForCloseNotForACell) {
    Boom(20.03, 71.5);
    Open(Ves());
    Tick();
    ASSERT_TRUE(Ves().Button2->isEnabled());
    Ves().Button2->setFocus();
    // Disabling a focused widget makes Qt hand the focus to the next one in the tab order, so
    // without special care it could end up in an offset cell.
    Boom(15, 25);
    Tick();
    EXPECT_FALSE(Ves().Button2->isEnabled());
    EXPECT_TRUE(Ves().Button1->hasFocus());
}

TEST_F(WeightRadiusFormsTest, ClearingTheMarksLeavesASelectableCellWhite) {
    Boom(20.03, 71.5);
    Open(Ves());
    Ves().S_min_min->SetValue(6);
    Tick();
    ExpectCells(Only(1, 2), Only(0, 0));
    Ves().ClearRecordedMarks();
    // Clearing takes away the lime of the edited cell but leaves the white of the selectable one,
    // as that depends on where the boom stands and not on the marks.
    ExpectCells(Only(1, 2));
}

TEST_F(WeightRadiusFormsTest, WithTheRopeForceTheSingleCellIsRecordedAnywhere) {
    Settings().PutByte(S::LoadByPressure, kRopeForce);
    TheCraneState().PressureVolts = 2.75;
    TheCraneState().NetPressureVolts = 1.0;  // the rod compensation plays no part in the rope force
    // One position between the nodes and one at a node: with the rope force neither the boom's
    // place nor its angle decides, and the first cell takes the offset both times.
    for (const auto& [length, angle] : {std::pair{15.0L, 25.0L}, std::pair{20.03L, 71.5L}}) {
        Boom(length, angle);
        Open(Ves());
        EXPECT_TRUE(Ves().Button2->isEnabled());
        // Set to something else first, so that the second round really has to write 2.75 again
        // instead of finding it there from the first.
        Ves().S_min_min->SetValue(0);
        Record(true);
        ExpectReal24Near(Settings().GetReal24(4393), 2.75);
        Ves().close();
    }
    for (const CellCase& c : kCells) {
        if (c.address == 4393) continue;
        EXPECT_EQ(Settings().GetReal24(c.address), 1 + c.i + 0.25L * c.j) << c.name;
    }
}

// --- the weight calibration window: layouts ----------------------------------

struct LayoutCase {
    const char* what;
    std::uint8_t telescopic, byPressure;
    const char* title;
    int columns, rows;
    int lengthPoints;  // shown above the matrix; none with the rope force
};
const LayoutCase kLayoutCases[] = {
    // The method's caption replaces the boom type's on show.
    {"telescopic, pressure", kTelescopic, kPressure, "Матрицa смещений", 3, 3, 3},
    {"constant length, pressure", kConstantLength, kPressure, "Матрицa смещений", 1, 3, 1},
    {"boom type 7, pressure", 7, kPressure, "Матрицa смещений", 3, 3, 3},
    {"telescopic, rope force", kTelescopic, kRopeForce, "Смещение", 1, 1, 0},
    {"constant length, rope force", kConstantLength, kRopeForce, "Смещение", 1, 1, 0},
};

// Columns are length points and rows are angle points, both counted from the first. With one
// column and three rows, the cells with i = 0 are visible and the other six hidden.
void ExpectMatrixShown(int columns, int rows) {
    for (const CellCase& c : kCells) {
        QWidget& cell = *TheForms().Ves_Form->findChild<TSpinExtEdit*>(QString::fromLatin1(c.name));
        EXPECT_EQ(cell.isVisibleTo(cell.window()), c.i < columns && c.j < rows) << c.name;
    }
}

TEST_F(WeightRadiusFormsTest, TheWindowIsLaidOutForTheBoomTypeAndTheMethod) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.what);
        Settings().PutByte(S::BoomTelescopic, c.telescopic);
        Settings().PutByte(S::LoadByPressure, c.byPressure);
        Open(Ves());
        EXPECT_EQ(Ves().GroupBox5->title(), QString::fromUtf8(c.title));
        ExpectMatrixShown(c.columns, c.rows);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Shown(LengthPoint(k)), k < c.lengthPoints) << "length point " << k;
        EXPECT_EQ(Shown(*Ves().Label4), c.lengthPoints == 3) << "\"Мин.\" stands only over three points";
        // The group with the angle points has a use only while the offsets depend on the boom's
        // position, so it goes away with the rope force.
        EXPECT_EQ(Shown(*Ves().GroupBox4), c.byPressure != 0);
        Ves().close();
    }
    // Guards the spelling of the expected text itself. A Cyrillic letter typed in its place would
    // look the same and yet fail the title comparisons.
    EXPECT_EQ(QString::fromUtf8(kLayoutCases[0].title).at(6), QLatin1Char('a')) << "the seventh letter is Latin";
}

TEST_F(WeightRadiusFormsTest, TheBoomTypeChangedInTheGeometryWindowRelaysTheOpenWindowAtOnce) {
    Open(Ves());
    Geometry().show();
    // The click must reach the open weight window without a new show. Until that show the caption
    // is the boom type's own, which is why it differs from the one in the layout table for
    // constant length.
    Geometry().RadioButton2->click();
    EXPECT_EQ(Ves().GroupBox5->title(), QStringLiteral("Матрица давл."));
    ExpectMatrixShown(1, 3);
    EXPECT_FALSE(Shown(*Ves().Label4));
    EXPECT_FALSE(Shown(*Ves().Dlmax));
    Geometry().RadioButton1->click();
    EXPECT_EQ(Ves().GroupBox5->title(), QString::fromUtf8("Матрицa смещений"));
    ExpectMatrixShown(3, 3);
    EXPECT_TRUE(Shown(*Ves().Label4));
}

TEST_F(WeightRadiusFormsTest, TheLoadMethodResizesTheMatrixWhetherTheWindowIsShownOrNot) {
    ASSERT_FALSE(Ves().isVisible());
    Ves().ShowLoadMethod(false);
    EXPECT_FALSE(Shown(*Ves().GroupBox4));
    // The method alone changes the number of rows: three columns remain here, while a show with
    // the rope force leaves a single cell. A caller that switches the method relies on the next
    // show for the rest.
    ExpectMatrixShown(3, 1);
    Ves().ShowLoadMethod(true);
    EXPECT_TRUE(Shown(*Ves().GroupBox4));
    ExpectMatrixShown(3, 3);

    Open(Ves());
    Ves().ShowLoadMethod(false);
    EXPECT_FALSE(Shown(*Ves().GroupBox4));
    ExpectMatrixShown(3, 1);
    // The caption and the length group follow at the next show.
    EXPECT_EQ(Ves().GroupBox5->title(), QString::fromUtf8("Матрицa смещений"));
    EXPECT_TRUE(Shown(*Ves().GroupBox3));
}

// --- the weight calibration window: live values and closing ------------------

TEST_F(WeightRadiusFormsTest, TheLiveValuesFollowTheCraneState) {
    CraneState& live = TheCraneState();
    live.PressureVolts = 4.5;
    live.NetPressureVolts = 3.25;
    live.Load = 1.75;
    Boom(21.5, 33.3);
    Open(Ves());
    EXPECT_EQ(Ves().ExtText2->text(), QStringLiteral("  3.25 V "));
    EXPECT_EQ(Ves().ExtText1->text(), QStringLiteral("  21.50 m "));
    EXPECT_EQ(Ves().ExtText3->text(), QString::fromUtf8("  33.3° "));
    EXPECT_EQ(Ves().Y->text(), QStringLiteral("  1.75 T "));
    live.Load = -0.5;
    Boom(22, 34);
    // The new values must come through the displays' own timers, so the event loop is run until
    // each text changes.
    EXPECT_TRUE(RunUntil([] { return Ves().Y->text() == QStringLiteral("  -0.50 T "); }));
    EXPECT_TRUE(RunUntil([] { return Ves().ExtText1->text() == QStringLiteral("  22.00 m "); }));
    Ves().close();
    Settings().PutByte(S::LoadByPressure, kRopeForce);
    Open(Ves());
    // With the rope force the display switches to the uncompensated signal, 4.50 V, where the
    // pressure method showed 3.25 V for the same crane state.
    EXPECT_EQ(Ves().ExtText2->text(), QStringLiteral("  4.50 V "));
}

TEST_F(WeightRadiusFormsTest, ClosingTheWeightWindowReleasesItsDisplays) {
    TheCraneState().Load = 3;
    Open(Ves());
    Ves().Button1->click();
    EXPECT_FALSE(Ves().isVisible());
    // Goes through the window's own list of displays, so one added later is covered too. A display
    // left enabled or holding its last value would pass for a live reading.
    for (const auto& b : TVes_Form::Displays()) {
        const TExtText& d = *(Ves().*b.control);
        EXPECT_FALSE(d.isEnabled()) << b.name;
        EXPECT_EQ(d.Value(), 0) << b.name;
    }
}

// --- the radius window -------------------------------------------------------

TEST_F(WeightRadiusFormsTest, EachDeflectionEditShowsItsCoefficientAndAChangeWritesThereAlone) {
    const EditCase deflections[] = {{"y1", 4195, " #0.00°", -10, 10, 0.01, -0.75},
                                    {"y2", 4198, " #0.00°", -10, 10, 0.01, 0.5},
                                    {"y3", 4201, " #0.00°", -10, 10, 0.01, 1.25}};
    // One more than the table, for the correction: its edit shows a difference of two fields and
    // not the field it writes, so the common check does not fit it.
    ASSERT_EQ(TVylet_Form::Edits().size(), std::size(deflections) + 1) << "the correction is tested on its own";
    Open(Vylet());
    EXPECT_EQ(CurrentFlags(), (Flags{false, false})) << "showing is no change";
    ExpectEachEditBound(Vylet(), deflections);
    const std::pair<TExtText*, const char*> points[] = {
        {Vylet().ExtText4, "  10.00 m "}, {Vylet().ExtText5, "  20.00 m "}, {Vylet().ExtText6, "  30.00 m "}};
    for (const auto& [display, shown] : points) EXPECT_EQ(display->text(), shown) << shown;
}

TEST_F(WeightRadiusFormsTest, ACoefficientTypedOutsideItsRangeIsStoredAtTheLimit) {
    Open(Vylet());
    TypeAndEnter(*Vylet().y2, QStringLiteral("-12"));
    // The limit applies to the stored number and to the edit alike: after typing -12 both hold
    // -10, and the window does not show what was not saved.
    EXPECT_EQ(Settings().GetReal24(4198), -10);
    EXPECT_EQ(Vylet().y2->Value(), -10);
}

TEST_F(WeightRadiusFormsTest, TheRadiusCorrectionIsTheGrowthOfTheSheaveOffset) {
    Open(Vylet());
    TSpinExtEdit& correction = *Vylet().SpinExtEdit1;
    // 0.50 - 0.12 = 0.38. Typing 0.40 stores 0.12 + 0.40 = 0.52 as the offset at the maximum
    // length and leaves the one at the minimum as it was.
    EXPECT_EQ(correction.text(), QStringLiteral("  0.38"));
    const Bytes before = Image();
    TypeAndEnter(correction, QStringLiteral("0.40"));
    ExpectReal24Near(Settings().GetReal24(4288), 0.52);
    ExpectOnlyChanged(before, 4288);
    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));

    // The offset at the minimum length changes elsewhere: the maximum keeps
    // its place, and the correction shows the new growth at the next show.
    Vylet().close();
    // Now the growth is 0.50 - 0.20 = 0.30. The show must work this out without writing, since
    // storing the old correction anew would move the maximum to 0.58.
    Settings().PutReal24(4288, 0.50);
    Settings().PutReal24(4285, 0.20);
    Open(Vylet());
    EXPECT_EQ(correction.text(), QStringLiteral("  0.30"));
    ExpectReal24Near(Settings().GetReal24(4288), 0.50);
}

TEST_F(WeightRadiusFormsTest, TheLiveLengthBringsTheRadiusAndTheAngle) {
    EXPECT_FALSE(Vylet().ExtText1->isEnabled()) << "silent until first shown";
    CraneState& live = TheCraneState();
    Boom(24.5, 52.25);
    live.Radius = 16.125;
    Open(Vylet());
    EXPECT_EQ(Vylet().ExtText1->text(), QStringLiteral("  24.50 m "));
    // 52.25 and 16.125 are exact in binary and lie halfway between two displayed values, so they
    // pin down the rounding: halves go up, to 52.3 and 16.13, and not to the even digit.
    EXPECT_EQ(Vylet().ExtText3->text(), QString::fromUtf8("  52.3° "));
    EXPECT_EQ(Vylet().ExtText2->text(), QStringLiteral("  16.13 m "));
    EXPECT_TRUE(Vylet().ExtText2->font().bold());
    live.Radius = 9.5;
    EXPECT_TRUE(RunUntil([] { return Vylet().ExtText2->text() == QStringLiteral("  9.50 m "); }));
}

TEST_F(WeightRadiusFormsTest, ABoomOfConstantLengthShowsOneDeflectionColumnAndNoCorrection) {
    Settings().PutByte(S::BoomTelescopic, kConstantLength);
    Main().Button9->click();  // the geometry window and this one, as the engineer opens them
    ASSERT_TRUE(Vylet().isVisible());
    const auto expectColumns = [](bool three) {
        EXPECT_TRUE(Shown(*Vylet().ExtText4));
        EXPECT_TRUE(Shown(*Vylet().y1));
        // The list type is spelled out because the controls are of different classes and have to
        // be taken as plain widgets. The first column is checked apart, as it stays for both boom
        // types.
        for (QWidget* w : std::initializer_list<QWidget*>{Vylet().ExtText5, Vylet().ExtText6, Vylet().y2, Vylet().y3,
                                                          Vylet().Label6, Vylet().SpinExtEdit1})
            EXPECT_EQ(Shown(*w), three) << w->objectName().toStdString();
    };
    expectColumns(false);
    // Choosing the telescopic type in the geometry window has to bring the other columns and the
    // correction into the radius window while it is open.
    Geometry().RadioButton1->click();
    expectColumns(true);
}

TEST_F(WeightRadiusFormsTest, ClosingTheRadiusWindowClosesTheGeometryWindowAndZeroesItsDisplays) {
    Boom(24.5, 52.25);
    TheCraneState().Radius = 16;
    Main().Button9->click();
    ASSERT_TRUE(Geometry().isVisible());
    ASSERT_TRUE(Vylet().isVisible());
    // Closing works in one direction: the radius window takes the geometry window with it, but not
    // the other way round, as the end of this test shows.
    Vylet().Button1->click();
    EXPECT_FALSE(Vylet().isVisible());
    EXPECT_FALSE(Geometry().isVisible());
    // The displays must be disabled and at zero, so that the next opening does not begin with the
    // 24.50 m or the radius of this one.
    for (const auto& b : TVylet_Form::Displays()) {
        const TExtText& d = *(Vylet().*b.control);
        EXPECT_FALSE(d.isEnabled()) << b.name;
        EXPECT_EQ(d.Value(), 0) << b.name;
    }

    // The geometry window closed alone leaves this one open.
    Main().Button9->click();
    Geometry().close();
    EXPECT_TRUE(Vylet().isVisible());
}

}  // namespace
}  // namespace kbln::test
