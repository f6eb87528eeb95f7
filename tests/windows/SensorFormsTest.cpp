// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Sensor_.cpp, windows/Gidro_.cpp and windows/OP_Name_.cpp.
// The sensors window, the hydraulic cylinder window and the one-shot command
// names window: their bindings to the settings image, the live rows and the
// rows the crane does not use, the load method, the averaging byte sent to the
// recorder at once, the rod compensation and the channel names written on close.

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <stdexcept>

#include "link/COM_PORT.h"
#include "link/Commands.h"
#include "link/Pribor_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/Gidro_.h"
#include "windows/OP_Name_.h"
#include "windows/Sensor_.h"

namespace kbln::test {
namespace {

using namespace SettingsAddr;
using Bytes = std::array<std::uint8_t, SettingsImage::Size>;

// The window handlers store a yes as 255, and the tests compare the whole byte, so a handler that
// wrote 1 would fail them.
constexpr std::uint8_t kYes = 255, kNo = 0;
// What a greyed-out tolerance edit shows in place of its stored value. The displays pad
// differently: their zero has two spaces before it and one after.
const QString kZeroVolts = QStringLiteral(" 0.00 V");

// Sets both change flags outright. The tests call it after their own writes to the image and just
// before the step they judge, so that CurrentFlags() afterwards tells what that step did.
void SetFlags(Flags f) {
    Settings().SettingsModified = f.modified;
    Settings().SettingsPending = f.pending;
}

// Shared ground for the three windows: a simulated recorder on an open link, and a settings image
// in which no row of the sensors window is greyed out. Each test then changes just the bytes it is
// about.
class SensorFormsTest : public ProgramFixture {
protected:
    // The base fixture goes first, since the lines after it use its ports and settings. The
    // recorder is attached to port 1 before that port is opened. With LinkOpen set, a byte sent
    // from a window reaches the recorder's memory, where a test can read it back.
    void SetUp() override {
        ProgramFixture::SetUp();
        ports_->Attach(1, &recorder_);
        ASSERT_TRUE(PortOpen(1, 38400, true, false));
        Link().LinkOpen = true;
        // A crane that uses every sensor, with a value of its own in each tolerance.
        for (std::uint16_t a : {BoomTelescopic, AzimuthFitted, RodCompensation, LoadByPressure})
            Settings().PutByte(a, kYes);
        Settings().PutReal24(SupplyVolts, 10.0L);
        // Ten Real24 fields of three bytes each, minimum and maximum by turns. The values differ,
        // so an edit bound to the wrong field shows a wrong number. For i = 8 the value is 8.5 at
        // 2897 + 24 = 2921, the rod row's minimum.
        for (int i = 0; i < 10; ++i) Settings().PutReal24(SensorTolerances + 3 * i, 0.5L + i);
        Settings().PutReal24(RodRatio, 0.4L);
        Settings().PutByte(SensorAveraging, 10);
        // Last, so that every test starts with clear flags whatever the writes above did to them.
        SetFlags({false, false});
    }

    TSens_Form& Sens() { return *TheForms().Sens_Form; }
    TGidro_Form& Gidro() { return *TheForms().Gidro_Form; }
    TOP_Name_Form& Names() { return *TheForms().OP_Name_Form; }

    template <class W>
    static W& Find(QWidget& window, const QByteArray& name) {
        // The search goes through nested group boxes too and checks the type: a control of another
        // class than W counts as not found. Throwing ends the test with the name in the message,
        // where a null reference would crash it.
        W* found = window.findChild<W*>(QString::fromLatin1(name));
        if (!found) throw std::runtime_error("no control " + name.toStdString());
        return *found;
    }

    // Returned by value, so an image kept from before a step does not change with the settings and
    // can be compared with a later one.
    static Bytes Image() { return Settings().Bytes(); }
};

// --- the sensors window ------------------------------------------------------

// Every edit of the window and the field it is bound to (all but the averaging byte are Real24).
struct EditCase {
    const char* name;
    // The first of the field's three bytes.
    std::uint16_t address;
    long double typed;  // a value inside the edit's limits
};
// The typed values lie away from those SetUp stores, 1.25 against 0.5 for the first tolerance, so
// each SetValue is a real change. SpinExtEdit1 to SpinExtEdit11, without the supply voltage's
// SpinExtEdit3, follow the tolerances in steps of three bytes.
const EditCase kRealEdits[] = {
    {"SpinExtEdit3", SupplyVolts, 12.5L},   {"SpinExtEdit1", 2897, 1.25L},  {"SpinExtEdit2", 2900, 2.25L},
    {"SpinExtEdit4", 2903, 3.25L},          {"SpinExtEdit5", 2906, 4.25L},  {"SpinExtEdit6", 2909, 5.25L},
    {"SpinExtEdit7", 2912, 6.25L},          {"SpinExtEdit8", 2915, 7.25L},  {"SpinExtEdit9", 2918, 8.25L},
    {"SpinExtEdit10", 2921, 9.25L},         {"SpinExtEdit11", 2924, 10.25L},
};

TEST_F(SensorFormsTest, EachEditShowsItsFieldAndAChangeWritesThereAlone) {
    Open(Sens());
    for (const EditCase& c : kRealEdits) {
        auto& edit = Find<TSpinExtEdit>(Sens(), c.name);
        EXPECT_TRUE(edit.isEnabled()) << c.name;
        // The edit loads the very number the field gives, so the two agree to 1e-9. After a change
        // the number has gone through three bytes and lost digits, hence the wider 1e-3 below.
        EXPECT_NEAR(edit.Value(), Settings().GetReal24(c.address), 1e-9) << c.name;
        // Cleared for each edit, or the flags raised by the edit before would hide one that raises
        // none.
        SetFlags({false, false});
        const Bytes before = Image();
        edit.SetValue(c.typed);
        EXPECT_NEAR(Settings().GetReal24(c.address), c.typed, 1e-3) << c.name;
        // Compares the whole image but for the field's own three bytes: for SpinExtEdit1 at 2897,
        // the bytes 2897 to 2899 are passed over. This catches a write that is too long or goes to
        // a neighbour's address.
        for (std::size_t a = 0; a < before.size(); ++a)
            if (a < c.address || a >= c.address + 3u) {
                ASSERT_EQ(Image()[a], before[a]) << c.name << " touched " << a;
            }
        EXPECT_EQ(CurrentFlags(), (Flags{true, true})) << c.name;
    }
}

// Find throws for a missing object name, so the list checks the controls' names as well as what a
// screen reader is told.
TEST_F(SensorFormsTest, EveryControlCarriesItsNameAndAHumanOne) {
    const char* names[] = {"SpinExtEdit1",  "SpinExtEdit2", "SpinExtEdit3", "SpinExtEdit4", "SpinExtEdit5",
                           "SpinExtEdit6",  "SpinExtEdit7", "SpinExtEdit8", "SpinExtEdit9", "SpinExtEdit10",
                           "SpinExtEdit11", "SpinExtEdit12", "ExtText1",    "ExtText2",     "ExtText3",
                           "ExtText4",      "ExtText5",     "StaticText1",  "StaticText2",  "StaticText3",
                           "StaticText4",   "StaticText5",  "StaticText6",  "StaticText7",  "RadioButton1",
                           "RadioButton2",  "Button1",      "Button2",      "Label1",       "Label2",
                           "Label3",        "Label4",       "Label5",       "GroupBox1",    "GroupBox2",
                           "GroupBox3",     "GroupBox4"};
    for (const char* name : names) {
        auto& control = Find<QWidget>(Sens(), name);
        EXPECT_TRUE(control.accessibleDescription().isEmpty()) << name;
        // Asked through the accessibility interface rather than accessibleName(), since Qt also
        // takes a name from a control's own text, as with a button or a label.
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(&control)->text(QAccessible::Name).isEmpty()) << name;
    }
    // An edit has no text to name it by, so its name joins its column with the label of its row.
    // SpinExtEdit4 is the minimum of the length row.
    EXPECT_EQ(Find<QWidget>(Sens(), "SpinExtEdit4").accessibleName(), "Мин. допуск, Длина стрелы:");
    for (const char* name : {"CheckBox1", "Label25", "SpinExtEdit19", "Button1"})
        EXPECT_TRUE(Find<QWidget>(Gidro(), name).accessibleDescription().isEmpty()) << name;
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Button1"})
        EXPECT_TRUE(Find<QWidget>(Names(), name).accessibleDescription().isEmpty()) << name;
}

TEST_F(SensorFormsTest, TheIndicatorsShowBitsOneToSevenOfTheInputs) {
    // 0x82 has bits 1 and 7 set. A set bit shows as "o" and a clear one as "1", so the first and
    // the last indicator show "o" and the five between them "1".
    TheCraneState().Inputs = 0x82;
    Open(Sens());
    const char* expected[] = {"o", "1", "1", "1", "1", "1", "o"};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(Find<QLabel>(Sens(), QStringLiteral("StaticText%1").arg(k).toLatin1()).text(), expected[k - 1]) << k;
    // A screen reader hears each state with its channel.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Sens().StaticText2)->text(QAccessible::Name),
              "Канал разовой команды 2: 1");
    // Bit 0 is no input of its own; the indicators follow the load row's query.
    TheCraneState().Inputs = 0x05;
    // The window is already open, so the change shows only when the query next runs; RunUntil
    // waits for that. 0x05 has bits 0 and 2 set: indicator 2 turns to "o", while 1 and 7 fall back
    // to "1".
    EXPECT_TRUE(RunUntil([&] { return Sens().StaticText2->text() == "o"; }));
    EXPECT_EQ(Sens().StaticText1->text(), "1");
    EXPECT_EQ(Sens().StaticText7->text(), "1");
    // While the link is lost the inputs are no reading, as the load row is.
    TheCraneState().Stale = true;
    // Waiting for one indicator is enough: the other six and the load display are then checked at
    // once, so they must change in the same pass.
    EXPECT_TRUE(RunUntil([&] { return Sens().StaticText2->text() == TExtText::NoDataText; }));
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(Find<QLabel>(Sens(), QStringLiteral("StaticText%1").arg(k).toLatin1()).text(), TExtText::NoDataText);
    EXPECT_TRUE(Sens().ExtText1->LiveValueMissing());
    // With the link back the same inputs, 0x05, must show again without the window being reopened.
    TheCraneState().Stale = false;
    EXPECT_TRUE(RunUntil([&] { return Sens().StaticText2->text() == "o"; }));
}

TEST_F(SensorFormsTest, TheLiveRowsFollowTheCraneState) {
    Open(Sens());
    CraneState& live = TheCraneState();
    // Five different voltages, so that a display wired to another row's value cannot pass.
    live.PressureVolts = 1.5L;
    live.LengthVolts = 2.25L;
    live.AngleVolts = 3.5L;
    live.AzimuthVolts = 4.75L;
    live.RodVolts = 0.5L;
    const std::pair<TExtText*, const char*> rows[] = {{Sens().ExtText1, "  1.50 V "}, {Sens().ExtText2, "  2.25 V "},
                                                      {Sens().ExtText3, "  3.50 V "}, {Sens().ExtText4, "  4.75 V "},
                                                      {Sens().ExtText5, "  0.50 V "}};
    // Each row is waited for by itself, as the displays need not refresh together.
    for (const auto& [display, shown] : rows)
        EXPECT_TRUE(RunUntil([&] { return display->text() == shown; })) << shown;
}

// The crane's configuration and which parts of each row stay in use.
struct GreyCase {
    const char* what;
    // Flag bytes, written to the settings before the window opens. The length row needs the first,
    // the azimuth row the second; the rod row's label and display need both of the last two.
    std::uint8_t telescopic, azimuth, rodCompensation, byPressure;
    // label, display, min, max of the rows load, length, angle, azimuth, rod
    std::array<std::array<bool, 4>, 5> enabled;
};
constexpr std::array<bool, 4> kOn{true, true, true, true}, kOff{false, false, false, false};
// The first case is the base, and each of the others turns off one flag. The rod row goes grey
// when either of its two flags is off, though not in the same way, as the last two cases show.
const GreyCase kGreyCases[] = {
    {"every sensor", kYes, kYes, kYes, kYes, {kOn, kOn, kOn, kOn, kOn}},
    {"boom of constant length", kNo, kYes, kYes, kYes, {kOn, kOff, kOn, kOn, kOn}},
    {"no azimuth", kYes, kNo, kYes, kYes, {kOn, kOn, kOn, kOff, kOn}},
    {"compensation, but the rope force", kYes, kYes, kYes, kNo, {kOn, kOn, kOn, kOn, kOff}},
    // the pressure method loads the rod tolerances even when its query greyed out the rest of the row
    {"pressure without compensation", kYes, kYes, kNo, kYes, {kOn, kOn, kOn, kOn, {false, false, true, true}}},
};

TEST_F(SensorFormsTest, RowsTheCraneDoesNotUseAreGreyAndKeepTheirTolerances) {
    // The same window object is used for every case, and each case writes all four flags, so
    // nothing carries over from the one before.
    for (const GreyCase& c : kGreyCases) {
        SCOPED_TRACE(c.what);
        Settings().PutByte(BoomTelescopic, c.telescopic);
        Settings().PutByte(AzimuthFitted, c.azimuth);
        Settings().PutByte(RodCompensation, c.rodCompensation);
        Settings().PutByte(LoadByPressure, c.byPressure);
        SetFlags({false, false});
        const Bytes before = Image();
        Open(Sens());
        for (int r = 0; r < 5; ++r) {
            const TSens_Form::RowParts row = Sens().Row(static_cast<SensorRow>(r));
            EXPECT_EQ(row.label->isEnabled(), c.enabled[r][0]) << "row " << r;
            EXPECT_EQ(row.display->isEnabled(), c.enabled[r][1]) << "row " << r;
            // A row takes six bytes, a minimum and then a maximum. For the azimuth row, r = 3,
            // that is 2897 + 18 = 2915 and 2900 + 18 = 2918.
            const std::pair<TSpinExtEdit*, std::uint16_t> edits[] = {{row.min, 2897 + 6 * r}, {row.max, 2900 + 6 * r}};
            for (int e = 0; e < 2; ++e) {
                const auto [edit, address] = edits[e];
                EXPECT_EQ(edit->isEnabled(), c.enabled[r][2 + e]) << "row " << r;
                // A greyed edit shows zero although its field holds something else, so a text of
                // zero here proves that the window did not load the field.
                if (edit->isEnabled())
                    EXPECT_NEAR(edit->Value(), Settings().GetReal24(address), 1e-9) << "row " << r;
                else
                    EXPECT_EQ(edit->text(), kZeroVolts) << "row " << r;
            }
            // Only the text of a greyed display is fixed; one in use shows the crane's live value,
            // which this test does not set.
            if (!row.display->isEnabled()) {
                EXPECT_EQ(row.display->text(), QStringLiteral("  0.00 V ")) << "row " << r;
            }
        }
        // The zeros shown in greyed edits must not reach the image: showing the window writes
        // nothing and raises no flag.
        EXPECT_EQ(Image(), before);
        EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
        Sens().close();
    }
}

// The form outlives its closing, so a row greyed at one showing must be enabled again at the next
// once the flag is on, with its tolerances loaded afresh.
TEST_F(SensorFormsTest, AGreyRowComesBackWhenTheWindowIsShownAgain) {
    const std::pair<SensorRow, std::uint16_t> cases[] = {{SensorRow::Length, BoomTelescopic},
                                                         {SensorRow::Azimuth, AzimuthFitted}};
    for (const auto& [r, flag] : cases) {
        Settings().PutByte(flag, kNo);
        Open(Sens());
        const TSens_Form::RowParts row = Sens().Row(r);
        ASSERT_FALSE(row.label->isEnabled());
        Sens().close();
        Settings().PutByte(flag, kYes);
        Open(Sens());
        for (QWidget* w : std::initializer_list<QWidget*>{row.label, row.display, row.min, row.max})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // For the length row, r = 1, the address is 2906, where SetUp stored 3.5. A row enabled
        // but not reloaded would still hold zero.
        EXPECT_NEAR(row.max->Value(), Settings().GetReal24(2900 + 6 * static_cast<int>(r)), 1e-9);
        Sens().close();
    }
}

TEST_F(SensorFormsTest, ClosingReleasesTheDisplays) {
    Open(Sens());
    Sens().Button1->click();
    EXPECT_FALSE(Sens().isVisible());
    // A closed window's displays are all disabled, those of rows the crane uses included.
    for (TExtText* d : {Sens().ExtText1, Sens().ExtText2, Sens().ExtText3, Sens().ExtText4, Sens().ExtText5})
        EXPECT_FALSE(d->isEnabled()) << d->objectName().toStdString();
}

// The window selects the stored method on show without writing it back.
struct MethodCase {
    std::uint8_t stored;
    const char* radio;
    const char* rowLabel;
    bool cylinderButton;
};
const MethodCase kMethodCases[] = {
    {kNo, "RadioButton2", "Усилие в канате:", false},
    {kYes, "RadioButton1", "Давление в гидроцилиндре:", true},
};

// The parameters are the two stored methods; SetUp stores the pressure method, and the test
// overwrites it before the window opens.
class FirstShowTest : public SensorFormsTest, public testing::WithParamInterface<MethodCase> {};

TEST_P(FirstShowTest, SelectsTheStoredMethodAndRunsItsHandlerWithoutWriting) {
    const MethodCase& c = GetParam();
    Settings().PutByte(LoadByPressure, c.stored);
    SetFlags({false, false});
    // Set to the opposite of what is expected, so the check below passes only if showing the
    // window really ran the method's handler.
    Main().Button3->setEnabled(!c.cylinderButton);
    Open(Sens());
    EXPECT_TRUE(Find<QRadioButton>(Sens(), c.radio).isChecked());
    EXPECT_EQ(Sens().Label1->text(), c.rowLabel);
    EXPECT_EQ(Main().Button3->isEnabled(), c.cylinderButton);
    EXPECT_EQ(Settings().GetByte(LoadByPressure), c.stored);
    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
}
// Names each run after its radio button. GoogleTest needs these names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SensorForms, FirstShowTest, testing::ValuesIn(kMethodCases),
                         [](const auto& info) { return std::string(info.param.radio); });

TEST_F(SensorFormsTest, TheEngineersChoiceOfMethodIsWrittenAndFollowedByTheRodRow) {
    Open(Sens());
    ASSERT_TRUE(Sens().RadioButton1->isChecked());
    // A real click, unlike the selection the window makes on show, must write the byte and raise
    // both flags.
    QTest::mouseClick(Sens().RadioButton2, Qt::LeftButton);
    ASSERT_TRUE(Sens().RadioButton2->isChecked());
    EXPECT_EQ(Settings().GetByte(LoadByPressure), kNo);
    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
    EXPECT_EQ(Sens().Label1->text(), "Усилие в канате:");
    // The accessible name is built from the row's label, so it has to change along with it.
    EXPECT_EQ(Sens().SpinExtEdit1->accessibleName(), "Мин. допуск, Усилие в канате:");
    EXPECT_FALSE(Main().Button3->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{Sens().Label5, Sens().ExtText5, Sens().SpinExtEdit10,
                                                      Sens().SpinExtEdit11})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_NEAR(Settings().GetReal24(2921), 8.5L, 1e-3);  // the greyed-out tolerances stay stored

    QTest::mouseClick(Sens().RadioButton1, Qt::LeftButton);
    EXPECT_EQ(Settings().GetByte(LoadByPressure), kYes);
    EXPECT_EQ(Sens().Label1->text(), "Давление в гидроцилиндре:");
    EXPECT_TRUE(Main().Button3->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{Sens().Label5, Sens().ExtText5, Sens().SpinExtEdit10,
                                                      Sens().SpinExtEdit11})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Greying the row put nothing in the field, so turning it on again brings back the 8.5 from
    // SetUp.
    EXPECT_NEAR(Sens().SpinExtEdit10->Value(), 8.5L, 1e-3);
}

TEST_F(SensorFormsTest, TheAveragingIsCutToAWholeNumberAndSentAtOnceWithoutMarkingTheSettings) {
    Open(Sens());
    // Counted after the window is open, so that requests made while showing it are left out and
    // the one sent for the new value stands alone.
    const std::uint64_t requests = recorder_.Requests();
    const std::size_t byteWrites = SentWithCode(Cmd::WriteSettingsByte).size();
    // 7.6 tells cutting from rounding: the byte must be 7, where rounding would give 8.
    TypeAndEnter(*Sens().SpinExtEdit12, "7.6");
    EXPECT_EQ(Settings().GetByte(SensorAveraging), 7);
    EXPECT_EQ(recorder_.Requests(), requests + 1);
    const auto sent = SentWithCode(Cmd::WriteSettingsByte);
    ASSERT_EQ(sent.size(), byteWrites + 1);
    EXPECT_EQ(sent.back().address, SensorAveraging);
    // The recorder's own memory is checked as well as the request, so the byte must have arrived
    // at the right address with the right value.
    EXPECT_EQ(recorder_.Memory().settings[SensorAveraging], 7);
    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
    // The edit shows what the recorder now holds, not the rounded typed value.
    EXPECT_EQ(Sens().SpinExtEdit12->text(), " 7");
}

TEST_F(SensorFormsTest, AFailedAveragingSendPassesSilentlyAndTheImageKeepsTheByte) {
    Open(Sens());
    // With the link marked closed the send fails. 42 differs from the 10 of SetUp, so the image
    // shows that the byte was stored all the same.
    Link().LinkOpen = false;
    TypeAndEnter(*Sens().SpinExtEdit12, "42");
    EXPECT_EQ(Settings().GetByte(SensorAveraging), 42);
    EXPECT_TRUE(dialogs_->shown.isEmpty());
    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
}

TEST_F(SensorFormsTest, AStoredAveragingAboveAHundredShowsAsFive) {
    const std::pair<std::uint8_t, const char*> cases[] = {
        {200, " 5"}, {101, " 5"}, {255, " 5"}, {100, " 100"}, {0, " 0"}};
    // 100 is the last value shown as it stands and 101 the first shown as 5. The stored byte must
    // outlast the showing, since the 5 is for display and is not written back.
    for (const auto& [stored, shown] : cases) {
        Settings().PutByte(SensorAveraging, stored);
        Open(Sens());
        EXPECT_EQ(Sens().SpinExtEdit12->text(), shown) << int(stored);
        EXPECT_EQ(Settings().GetByte(SensorAveraging), stored);
        Sens().close();
    }
}

TEST_F(SensorFormsTest, AssignOpensTheNamesWindow) {
    Settings().PutString(ChannelName(0), "STOP", ChannelNameMax);
    Open(Sens());
    // Edit1 belongs to channel 0 of the layout: the edits count from 1, the addresses from 0.
    Sens().Button2->click();
    EXPECT_TRUE(Names().isVisible());
    EXPECT_EQ(Names().Edit1->text(), "STOP");
}

// --- the hydraulic cylinder window -------------------------------------------

TEST_F(SensorFormsTest, TickingTheCompensationStoresItAndShowsTheRatio) {
    Settings().PutByte(RodCompensation, kNo);
    Open(Gidro());
    EXPECT_FALSE(Gidro().CheckBox1->isChecked());
    EXPECT_FALSE(Gidro().SpinExtEdit19->isEnabled());
    EXPECT_FALSE(Gidro().Label25->isEnabled());
    // The ratio of 0.4 is in the settings all along; a disabled edit shows zero instead, and
    // ticking the box loads the stored value.
    EXPECT_EQ(Gidro().SpinExtEdit19->text(), " 0.00 ");

    QTest::mouseClick(Gidro().CheckBox1, Qt::LeftButton);
    EXPECT_EQ(Settings().GetByte(RodCompensation), kYes);
    EXPECT_TRUE(Gidro().SpinExtEdit19->isEnabled());
    EXPECT_TRUE(Gidro().Label25->isEnabled());
    EXPECT_EQ(Gidro().SpinExtEdit19->text(), " 0.40 ");

    Gidro().SpinExtEdit19->SetValue(0.25L);
    EXPECT_NEAR(Settings().GetReal24(RodRatio), 0.25L, 1e-4);

    QTest::mouseClick(Gidro().CheckBox1, Qt::LeftButton);
    EXPECT_EQ(Settings().GetByte(RodCompensation), kNo);
    EXPECT_FALSE(Gidro().SpinExtEdit19->isEnabled());
    // Unticking blanks the edit again, and that zero must not go through the edit's binding into
    // the field, or the ratio just set would be lost.
    EXPECT_EQ(Gidro().SpinExtEdit19->text(), " 0.00 ");
    EXPECT_NEAR(Settings().GetReal24(RodRatio), 0.25L, 1e-4);  // the ratio stays stored
}

// Runs with three states of the flags. The two mixed ones matter most: a window that merely
// cleared both flags after its init would pass with the first and fail with these.
class CylinderShowTest : public SensorFormsTest, public testing::WithParamInterface<Flags> {};

// The box that the window's own init ticks rewrites the byte through its handler.
TEST_P(CylinderShowTest, LeavesTheChangeFlagsAsTheyWere) {
    SetFlags(GetParam());
    Open(Gidro());
    // SetUp stores the compensation as on, so showing the window does tick the box and its handler
    // does run.
    EXPECT_TRUE(Gidro().CheckBox1->isChecked());
    EXPECT_NEAR(Gidro().SpinExtEdit19->Value(), 0.4L, 1e-4);
    EXPECT_EQ(CurrentFlags(), GetParam());
}
INSTANTIATE_TEST_SUITE_P(SensorForms, CylinderShowTest,
                         testing::Values(Flags{false, false}, Flags{true, false}, Flags{false, true}));

TEST_F(SensorFormsTest, CompensationTurnedOnBringsBackTheRodRowOfTheSensorsWindow) {
    Settings().PutByte(RodCompensation, kNo);
    Open(Sens());
    ASSERT_FALSE(Sens().ExtText5->isEnabled());
    ASSERT_FALSE(Sens().Label5->isEnabled());
    // Set while the rod row is grey, so the value can come into view only once the row is in use
    // again.
    TheCraneState().RodVolts = 3.75L;
    // Opened over the sensors window, which stays open: the tick here has to reach the other
    // window's row without a new showing.
    Open(Gidro());
    QTest::mouseClick(Gidro().CheckBox1, Qt::LeftButton);
    for (QWidget* w : std::initializer_list<QWidget*>{Sens().Label5, Sens().ExtText5, Sens().SpinExtEdit10,
                                                      Sens().SpinExtEdit11})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Read without RunUntil, so the voltage must be there as soon as the click has been handled,
    // not at some later query.
    EXPECT_EQ(Sens().ExtText5->text(), "  3.75 V ");
}

// --- the one-shot command names window ---------------------------------------

class ChannelNamesTest : public SensorFormsTest {
protected:
    void SetUp() override {
        SensorFormsTest::SetUp();
        // The null stands for channel 2, which gets no name here and is filled with 0xFF below.
        const char* names[] = {"ABCD", nullptr, "OLD", "SIG", "PUMP", "N6", "N7"};
        for (int k = 0; k < ChannelCount; ++k)
            if (names[k]) Settings().PutString(ChannelName(k), names[k], ChannelNameMax);
        // Channel 2 is erased: a length byte of 255 and whatever follows.
        std::fill_n(Settings().Bytes().begin() + ChannelName(1), ChannelNameStride, 0xFF);
        SetFlags({false, false});
    }
    // k counts from 1, as in the names of the edits.
    QLineEdit& Edit(int k) { return *Names().findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k)); }
    // Reads a name as the layout keeps it: a length byte, then that many characters in code page
    // 1251. Not for the erased channel 2, whose length of 255 would take in the bytes of other
    // channels.
    static std::string Stored(int k) {
        const auto at = Settings().Bytes().begin() + ChannelName(k - 1);
        return std::string(at + 1, at + 1 + *at);
    }
};

TEST_F(ChannelNamesTest, ShowsTheStoredNamesAndClosingUneditedWritesNothing) {
    Open(Names());
    EXPECT_EQ(Edit(1).text(), "ABCD");
    // A length of 255 is taken as no name, not as a string of 255 characters.
    EXPECT_EQ(Edit(2).text(), "");
    EXPECT_EQ(Edit(5).text(), "PUMP");
    EXPECT_TRUE(Edit(1).font().bold());
    EXPECT_EQ(Edit(1).maxLength(), 4);
    const Bytes before = Image();
    Names().Button1->click();
    EXPECT_FALSE(Names().isVisible());
    // The erased channel makes this check sharp: writing its empty edit back would turn the length
    // byte from 255 to 0.
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
}

TEST_F(ChannelNamesTest, ClosingWritesOnlyTheEditedChannels) {
    Open(Names());
    const Bytes before = Image();
    Type(Edit(3), "XY");
    // Emptying an edit counts as an edit too: the channel gets a length of 0, where PUMP had 4.
    Edit(5).clear();
    Type(Edit(6), "Стоп");
    Names().close();  // as the title bar does

    EXPECT_EQ(Image()[ChannelName(2)], 2);
    EXPECT_EQ(Stored(3), "XY");
    EXPECT_EQ(Image()[ChannelName(4)], 0);
    // Four Cyrillic letters take four bytes in code page 1251, though eight in UTF-8, so the name
    // must be converted before it is stored.
    EXPECT_EQ(Cp1251ToUtf8(Stored(6)), "Стоп");
    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
    // The channels left alone are compared over their whole stride, so channel 2 must keep its
    // 0xFF bytes too.
    for (int k : {1, 2, 4, 7})
        for (int b = 0; b < ChannelNameStride; ++b)
            EXPECT_EQ(Image()[ChannelName(k - 1) + b], before[ChannelName(k - 1) + b]) << "channel " << k;
}

// An edit is marked by being typed in, not by comparing its text with the stored name, so going
// from SIG to NEW and back still counts as a change.
TEST_F(ChannelNamesTest, AnEditRestoredToItsOldTextIsWrittenAllTheSame) {
    Open(Names());
    Type(Edit(4), "NEW");
    Type(Edit(4), "SIG");
    Names().Button1->click();
    EXPECT_EQ(Stored(4), "SIG");
    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
}

TEST_F(ChannelNamesTest, ShowingAgainForgetsTheEditsOfTheLastShowing) {
    Open(Names());
    Type(Edit(7), "ZZ");
    Names().close();
    // The first close wrote ZZ and raised the flags; they are cleared so that only the second
    // showing is judged.
    SetFlags({false, false});
    Open(Names());
    EXPECT_EQ(Edit(7).text(), "ZZ");
    // Loading the names into the edits on show must not itself count as an edit, nor may the mark
    // on edit 7 survive from before; either would raise the flags on this close.
    Names().close();
    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
}

}  // namespace
}  // namespace kbln::test
