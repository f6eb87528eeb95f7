// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Bindings.cpp.
// The machinery under the windows' binding tables, on a window of its own.

#include "windows/Bindings.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "measure/CraneState.h"
#include "settings/AT24WP_Fun.h"
#include "settings/FieldLimits.h"
#include "tests/support/FieldNumbers.h"
#include "windows/Geometry_.h"
#include "windows/Sensor_.h"
#include "windows/TopWindow.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"

namespace kbln {
namespace {

// A small window gets its widgets from two constant tables, and the tests follow values through
// them both ways. BindEdits and BindDisplays fill the pointers, which are null until then; InitAll
// afterwards loads the values. Edits read and write the shared settings image, while displays take
// a stored field, a member of the crane state or a method of the window. The last test leaves this
// window and holds the real windows' edit tables against the limits in kFieldLimits.
struct SampleForm : TopWindow {
    SampleForm() : TopWindow(QStringLiteral("проба")) {}

    TSpinExtEdit* Plain = nullptr;
    TSpinExtEdit* Shifted = nullptr;
    TSpinExtEdit* Turned = nullptr;
    TExtText* Stored = nullptr;
    TExtText* Live = nullptr;
    TExtText* Own = nullptr;
    int changes = 0;

    void Counted(TSpinExtEdit&) { ++changes; }
    // The incoming v is ignored and overwritten: a boom angle of 30 is shown as 60.0°.
    void Twice(long double& v) { v = 2 * TheCraneState().BoomAngle; }
};

const EditBinding<SampleForm> kEdits[] = {
    {&SampleForm::Plain, "Plain", "Просто", Real24At(2961), {"#####0.00 m", -1, 100, 0.01}},
    {&SampleForm::Shifted, "Shifted", "Со сдвигом", Real24At(514, 6), {"##0.0°", 0.5, 90, 0.1},
     &SampleForm::Counted},
    {&SampleForm::Turned, "Turned", "Со знаком", NegatedReal24At(3030), {"#####0.00 m", 0.00001, 10000, 0.01}},
};

// Each display has a source of a different kind: the field at 514 + 3 = 517, a crane state member,
// or the window's own method. Only Live has a query interval, so only it is expected to refresh by
// itself.
const DisplayBinding<SampleForm> kDisplays[] = {
    {.control = &SampleForm::Stored, .name = "Stored", .label = "Точка", .format = "#####0.00 m",
     .stored = Real24At(514, 3)},
    {.control = &SampleForm::Live, .name = "Live", .label = "Длина", .format = "#####0.00 m", .queryInterval = 250,
     .live = &CraneState::BoomLength},
    {.control = &SampleForm::Own, .name = "Own", .label = "Дважды угол", .format = "##0.0°",
     .query = &SampleForm::Twice},
};

class BindingsTest : public ::testing::Test {
protected:
    // Settings and crane state are shared by the whole test program, so both are reset before
    // anything is bound to them.
    void SetUp() override {
        ResetSettings();
        ResetCraneState();
        BindEdits(form, &form, kEdits);
        BindDisplays(form, &form, kDisplays);
        form.show();
    }
    void TearDown() override { ResetSettings(); }

    SampleForm form;
};

TEST_F(BindingsTest, EveryControlCarriesItsDefinitionNameAndAHumanName) {
    const struct {
        QWidget* control;
        const char* name;
        QString human;
    } controls[] = {
        {form.Plain, "Plain", "Просто"}, {form.Shifted, "Shifted", "Со сдвигом"}, {form.Turned, "Turned", "Со знаком"},
        {form.Stored, "Stored", "Точка"}, {form.Live, "Live", "Длина"},           {form.Own, "Own", "Дважды угол"},
    };
    for (const auto& c : controls) {
        ASSERT_NE(c.control, nullptr) << c.name;
        EXPECT_EQ(c.control->objectName(), c.name);
        EXPECT_TRUE(c.control->accessibleDescription().isEmpty()) << c.name;
        EXPECT_EQ(c.control->accessibleName(), c.human);
        // Finding the control by name from the form also proves that it sits in the form's object
        // tree.
        EXPECT_EQ(form.findChild<QWidget*>(c.name), c.control);
    }
}

TEST_F(BindingsTest, AnEditLoadsItsFieldAndWritesItBackThroughItsLook) {
    SettingsImage& s = Settings();
    s.PutReal24(2961, 12.5L);
    s.PutReal24(520, 300);  // beyond the edit's limit: shown as stored until the next set
    s.PutReal24(3030, -1.5L);
    // Cleared after the fields are put, so that a flag found set after InitAll can only come from
    // the loading.
    s.SettingsModified = s.SettingsPending = false;
    TSpinExtEdit::InitAll(form);
    EXPECT_EQ(form.Plain->text(), " 12.50 m");
    EXPECT_EQ(form.Shifted->text(), QStringLiteral(" 300.0°"));
    // ValueAdr is the offset 6 from the table, not the full address 520.
    EXPECT_EQ(form.Shifted->ValueAdr(), 6);
    EXPECT_EQ(form.Turned->text(), " 1.50 m");
    EXPECT_FALSE(s.SettingsModified || s.SettingsPending) << "loading is not a change";
    EXPECT_EQ(form.changes, 0);

    form.Shifted->StepDown();  // limited to 90 first, then stored
    EXPECT_EQ(s.GetReal24(520), 90);
    EXPECT_EQ(form.changes, 1);
    EXPECT_TRUE(s.SettingsModified && s.SettingsPending);

    // The sign is turned on the way back too: 2.25 on screen is stored as -2.25.
    form.Turned->SetValue(2.25L);
    EXPECT_EQ(s.GetReal24(3030), -2.25L);
    form.Plain->SetValue(7);
    EXPECT_EQ(s.GetReal24(2961), 7);
    EXPECT_EQ(form.changes, 1) << "only the bound edit's own change runs its action";
}

TEST_F(BindingsTest, ADisplayTakesItsStoredLiveOrOwnValue) {
    Settings().PutReal24(517, 20);
    TheCraneState().BoomLength = 14.25L;
    TheCraneState().BoomAngle = 30;
    TExtText::InitAll(form);
    EXPECT_EQ(form.Stored->text(), "  20.00 m ");
    EXPECT_EQ(form.Stored->ValueAdr(), 3);
    EXPECT_EQ(form.Live->text(), "  14.25 m ");
    EXPECT_EQ(form.Own->text(), QStringLiteral("  60.0° "));
    EXPECT_TRUE(form.Live->AutoQuery());
    EXPECT_EQ(form.Live->QueryInterval(), 250);
    EXPECT_FALSE(form.Stored->AutoQuery());

    // InitAll is not called again. The wait runs the event loop, in which the 250 ms query has to
    // pick up the new length well within the 2 seconds.
    TheCraneState().BoomLength = 16;
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Live->text() == "  16.00 m "; }, 2000));
}

TEST_F(BindingsTest, TheChangeFlagsComeBackAsTheyWereAfterAShow) {
    // All four combinations are tried, since a guard that merely cleared or set both flags would
    // pass some of them.
    for (const bool modified : {false, true})
        for (const bool pending : {false, true}) {
            Settings().SettingsModified = modified;
            Settings().SettingsPending = pending;
            {
                // The inner block ends the guard's life before the checks below: the flags are put
                // back when kept is destroyed, after the write.
                ChangeFlagsKept kept;
                Settings().PutByte(2939, 255);
            }
            EXPECT_EQ(Settings().SettingsModified, modified);
            EXPECT_EQ(Settings().SettingsPending, pending);
        }
}

// The undo history follows the windows' edits in the order their tables name
// them, table after table; a table that is empty (references not edited) adds none.
TEST_F(BindingsTest, TheBoundEditsFollowTheTablesInTheirOrder) {
    // The empty table still needs its element type spelled out, because the form type cannot be
    // deduced from nothing.
    const std::span<const EditBinding<SampleForm>> none;
    EXPECT_EQ(BoundEdits(form, kEdits), (std::vector<TSpinExtEdit*>{form.Plain, form.Shifted, form.Turned}));
    // The order of the arguments decides, not the order of creation: the last entry, Turned, is
    // passed first, then nothing, then Plain and Shifted.
    EXPECT_EQ(BoundEdits(form, std::span(kEdits).last(1), none, std::span(kEdits).first(2)),
              (std::vector<TSpinExtEdit*>{form.Turned, form.Plain, form.Shifted}));
}

// An edit of a window's binding table: the field it edits and its look.
struct BoundEdit {
    std::string name;
    std::uint16_t address;
    EditLook look;
};

// Drops the form type, so that edits of different windows fit in one list. Form is deduced only
// from an argument that is already a span; a plain array would not match.
template <class Form>
void AddEdits(std::vector<BoundEdit>& out, std::span<const EditBinding<Form>> table) {
    for (const EditBinding<Form>& b : table) out.push_back({b.name, b.field.Address(), b.look});
}

// The windows are listed by hand. A limited field edited only in a window that is not listed here
// fails the count at the end of the limits test.
std::vector<BoundEdit> EveryBoundEdit() {
    std::vector<BoundEdit> edits;
    AddEdits(edits, TGeometry_Form::Bindings());
    AddEdits(edits, TSens_Form::Edits());
    AddEdits(edits, TVes_Form::Edits());
    AddEdits(edits, TVylet_Form::Edits());
    return edits;
}

// Whatever such an edit lets the engineer set, the settings rules accept; its
// maximum is the rules' own, and so is its minimum where the rules accept that.
TEST(FieldLimitsOfTheWindows, AnEditOfALimitedFieldKeepsToTheLimitsTheRulesHold) {
    const std::vector<BoundEdit> edits = EveryBoundEdit();
    for (const FieldLimits& limits : kFieldLimits) {
        SCOPED_TRACE(std::string(limits.field));
        const SettingsField* field = test::FieldNamed(limits.field);
        ASSERT_NE(field, nullptr);
        // One field may hold several numbers, each with an address of its own, and an edit belongs
        // to the field if it edits any one of them.
        const std::vector<std::uint16_t> numbers = test::NumberAddresses(*field);
        int bound = 0;
        for (const BoundEdit& e : edits) {
            if (std::find(numbers.begin(), numbers.end(), e.address) == numbers.end()) continue;
            SCOPED_TRACE(e.name);
            ++bound;
            EXPECT_EQ(e.look.max, limits.max);
            EXPECT_TRUE(WithinLimits(limits, e.look.min)) << static_cast<double>(e.look.min);
            // Where the limit itself is excluded, the edit has to start a little above it. With an
            // excluded 0, a minimum of 0.00001 is within the limits but not equal to them, so
            // equality is asked only of a minimum that the rules accept.
            if (!limits.minExcluded) {
                EXPECT_EQ(e.look.min, limits.min);
            }
        }
        EXPECT_GT(bound, 0) << "some window edits the field";
    }
}

}  // namespace
}  // namespace kbln
