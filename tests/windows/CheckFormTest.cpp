// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Test_.cpp, and windows/MaxVesView_.cpp as it opens it.
// The calibration check window: the live values side by side, the azimuth row
// following the switch, the way to the load chart view.

#include <QTest>

#include "settings/Layout.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/MaxVesView_.h"
#include "windows/Test_.h"

namespace kbln::test {
namespace {

// Shows the check window over a known crane state and reads its rows back as text. The tests write
// the shared crane state and settings directly, and the rows pick the values up by querying at an
// interval. A change made after show() is therefore awaited with qWaitFor, which keeps the event
// loop running, while what showing or closing does itself is checked at once.
class CheckFormTest : public ProgramFixture {
protected:
    TTest_Form& Check() { return *TheForms().Test_Form; }

    // The values make rounding visible: 21.456 reads 21.46, 44.6 reads 45, and 14.125 lies exactly
    // halfway and must read 14.13.
    void SetState() {
        CraneState& s = TheCraneState();
        s.BoomLength = 21.456L;
        s.BoomAngle = 44.6L;
        s.Radius = 14.125L;
        s.Azimuth = 271.4L;
        s.Load = 3.456L;
        s.Capacity = 7.5L;
        s.LoadPercent = 46.08L;
    }
};

TEST_F(CheckFormTest, EachRowShowsItsLiveValueInItsUnits) {
    // Without the azimuth switch its row would be disabled and the loop's isEnabled check would
    // fail.
    Settings().PutByte(SettingsAddr::AzimuthFitted, 255);
    SetState();
    Check().show();
    const struct {
        TExtText* display;
        const char* shown;
    } rows[] = {
        {Check().ExtText1, "  21.46 м "}, {Check().ExtText2, "  45° "},    {Check().ExtText3, "  14.13 м "},
        {Check().ExtText7, "  271° "},    {Check().ExtText4, "  3.46 T "}, {Check().ExtText5, "  7.50 T "},
        {Check().ExtText6, "  46 % "},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.display->text().toStdString(), r.shown) << r.display->objectName().toStdString();
        EXPECT_TRUE(r.display->isEnabled());
        EXPECT_EQ(r.display->QueryInterval(), 300);
        EXPECT_TRUE(r.display->AutoQuery());
    }
    // Nothing but the row's own repeated query can bring this in; 1000 ms leaves room for three
    // intervals of 300.
    TheCraneState().BoomLength = 12;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Check().ExtText1->text() == QStringLiteral("  12.00 м "); }, 1000));
}

TEST_F(CheckFormTest, TheAzimuthRowFollowsTheSwitchWhileTheWindowIsOpen) {
    Settings().PutByte(SettingsAddr::AzimuthFitted, 0);
    SetState();
    Check().show();
    EXPECT_FALSE(Check().ExtText7->isEnabled());
    EXPECT_FALSE(Check().Label7->isEnabled());
    // The state holds 271.4, so the zero shows that a disabled row does not display the live
    // value.
    EXPECT_EQ(Check().ExtText7->text().toStdString(), "  0° ");

    Settings().PutByte(SettingsAddr::AzimuthFitted, 255);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Check().ExtText7->isEnabled(); }, 400));
    EXPECT_TRUE(Check().Label7->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Check().ExtText7->text() == QStringLiteral("  271° "); }, 700));
}

TEST_F(CheckFormTest, ClosingStopsTheRowsAndReopeningQueriesAtOnce) {
    // Disabled by hand, so that finding it enabled below proves that closing the window did it.
    Main().GroupBox3->setEnabled(false);
    SetState();
    Check().show();
    Check().Button1->click();
    EXPECT_FALSE(Check().isVisible());
    EXPECT_TRUE(Main().GroupBox3->isEnabled());
    EXPECT_FALSE(Check().ExtText1->isEnabled());
    EXPECT_EQ(Check().ExtText1->text().toStdString(), "  0.00 м ");

    TheCraneState().BoomLength = 30;
    Check().show();
    // Read with no wait after show(), so the text must come from a query made on showing.
    EXPECT_EQ(Check().ExtText1->text().toStdString(), "  30.00 м ") << "no wait for the first period";
}

TEST_F(CheckFormTest, TheLoadButtonPutsTheWindowAsideAndOpensTheChartView) {
    Check().show();
    Check().Button2->click();
    EXPECT_EQ(Check().pos(), QPoint(30, 20));
    EXPECT_TRUE(TheForms().MaxVesView_Form->isVisible());
    Check().close();
    EXPECT_TRUE(TheForms().MaxVesView_Form->isVisible()) << "the view stays open on its own";
}

}  // namespace
}  // namespace kbln::test
