// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/EditHistory.cpp in windows/ThreePointForm.cpp's and windows/Vylet_.cpp's windows.
// "Отменить" in the length, angle, azimuth and radius windows: every
// recording, typed value and spin step taken back one at a time, the settings
// image and the edits' colours with it, down to what the window showed when
// it was opened; Ctrl+Z from the field and from the window; the close check
// on what an undo left; a history started afresh at every showing.

#include <QPushButton>
#include <QTest>

#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

#include "settings/Layout.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/Geometry_.h"
#include "tests/windows/ThreePointWindows.h"
#include "windows/Vylet_.h"

namespace kbln::test {
namespace {

namespace S = SettingsAddr;

const QString kUndo = QStringLiteral("Отменить");

struct WindowCase {
    const char* caption;
    Form* (*window)();
    std::uint16_t firstVoltage;
    long double CraneState::*volts;
};
const WindowCase kWindows[] = {
    {"Юстировка длины стрелы", Length, S::LengthPointVolts, &CraneState::LengthVolts},
    {"Юстировка угла стрелы", Angle, S::AnglePointVolts, &CraneState::AngleVolts},
    {"Юстировка азимута", Azimuth, S::AzimuthPointVolts, &CraneState::AzimuthVolts},
};

QPushButton& UndoButton(QWidget& window) {
    auto* button = window.findChild<QPushButton*>(QStringLiteral("ButtonUndo"));
    if (!button) throw std::runtime_error("no undo button");
    return *button;
}

// What the engineer sees of a window's edits and what the image holds.
struct Seen {
    Bytes image;
    std::vector<QString> texts;
    std::vector<QColor> colours;
    bool operator==(const Seen&) const = default;
};
Seen Look(QWidget& window) {
    Seen seen{Settings().Bytes(), {}, {}};
    for (const TSpinExtEdit* edit : window.findChildren<TSpinExtEdit*>()) {
        seen.texts.push_back(edit->text());
        seen.colours.push_back(Background(*edit));
    }
    return seen;
}

class UndoTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Sound voltages and references, and no sensor tolerances: nothing
        // recorded here asks more than the window's own confirmation.
        for (const WindowCase& c : kWindows)
            for (int k = 0; k < 3; ++k) Settings().PutReal24(c.firstVoltage + 3 * k, 1 + k);
        for (int k = 0; k < 3; ++k) {
            Settings().PutReal24(S::Point(S::LengthPoints, k), 10 + 10 * k);
            Settings().PutReal24(S::Point(S::AnglePoints, k), 10 + 30 * k);
            Settings().PutReal24(S::Point(S::AzimuthPoints, k), 30 + 150 * k);
            Settings().PutReal24(S::Point(S::DeflectionAngles, k), 0.1L * (k + 1));
        }
        for (int c = 0; c < 5; ++c) {
            Settings().PutReal24(S::ToleranceMin(static_cast<S::ToleranceChannel>(c)), 0);
            Settings().PutReal24(S::ToleranceMax(static_cast<S::ToleranceChannel>(c)), 0);
        }
        Settings().PutReal24(S::Point(S::RadiusNorms, 0), 0.12);
        Settings().PutReal24(S::Point(S::RadiusNorms, 1), 0.50);
        Settings().PutByte(S::BoomTelescopic, 255);
        ClearFlags();
    }

    // "ЗАПИСАТЬ !" with `volts` measured, confirmed.
    void Record(const WindowCase& c, QPushButton& button, long double volts) {
        TheCraneState().*c.volts = volts;
        c.window()->ExtText1->QueryTick();
        dialogs_->asks.push_back(true);
        button.click();
        Measure(kRecordingMeasurements);
    }

    static TVylet_Form& Vylet() { return *TheForms().Vylet_Form; }
};

// Each step of the engineer's, and each undo back to the step before it:
// the image's bytes, the edits' texts and their colours.
TEST_F(UndoTest, EachUndoTakesOneStepBackDownToTheOpeningValues) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.caption);
        Form& w = *c.window();
        Open(w);
        QPushButton& undo = UndoButton(w);
        EXPECT_FALSE(undo.isEnabled()) << "nothing to take back at the opening";
        std::vector<std::function<void()>> steps = {
            [&] { Record(c, *w.Button1, 0.5); },
            [&] { TypeAndEnter(*w.X2, QStringLiteral("1,75")); },
            [&] { w.X3->StepUp(); },
            [&] { Record(c, *w.Button1, 0.25); },  // the same point again
        };
        if (w.y2) steps.push_back([&] { TypeAndEnter(*w.y2, QStringLiteral("200")); });
        std::vector<Seen> seen = {Look(w)};
        for (const auto& step : steps) {
            step();
            ASSERT_NE(Look(w), seen.back()) << "step " << seen.size() << " changed nothing";
            seen.push_back(Look(w));
            EXPECT_TRUE(undo.isEnabled());
        }
        ASSERT_TRUE(dialogs_->asks.empty());
        for (std::size_t k = steps.size(); k > 0; --k) {
            SCOPED_TRACE(testing::Message() << "undo of step " << k);
            ClearFlags();
            undo.click();
            EXPECT_EQ(Look(w), seen[k - 1]);
            EXPECT_EQ(CurrentFlags(), (Flags{true, true})) << "an undo is a change like any other";
            EXPECT_EQ(undo.isEnabled(), k > 1);
        }
        ClearFlags();
        w.History().Undo();
        EXPECT_EQ(Look(w), seen.front()) << "below the opening there is nothing";
        EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
        w.close();
        ASSERT_FALSE(w.isVisible());
    }
}

// The azimuth window marks a recording aqua even when the voltage shows as
// before: that mark is a step of its own.
TEST_F(UndoTest, AnAquaMarkWithoutANewVoltageIsTakenBackToo) {
    const WindowCase& c = kWindows[2];
    Form& w = *c.window();
    Open(w);
    const Seen opened = Look(w);
    Record(c, *w.Button2, 2.004);
    ASSERT_EQ(Background(*w.X2), kAqua);
    ASSERT_EQ(Settings().Bytes(), opened.image);
    UndoButton(w).click();
    EXPECT_EQ(Look(w), opened);
    EXPECT_EQ(w.X2->Value(), 2) << "the value's unseen part too";
}

// A recording that finds the voltage the edit already shows changes nothing
// the engineer sees: it is no step, and the next undo takes back the change
// before it.
TEST_F(UndoTest, ARecordingThatChangesNothingIsNoStep) {
    for (const WindowCase& c : {kWindows[0], kWindows[1]}) {  // the windows that mark only a new voltage
        SCOPED_TRACE(c.caption);
        Form& w = *c.window();
        Open(w);
        QPushButton& undo = UndoButton(w);
        const Seen opened = Look(w);
        Record(c, *w.Button2, w.X2->Value());
        ASSERT_EQ(Look(w), opened);
        EXPECT_FALSE(undo.isEnabled()) << "nothing to take back";

        TypeAndEnter(*w.X1, QStringLiteral("0,5"));
        Record(c, *w.Button2, w.X2->Value());
        undo.click();
        EXPECT_EQ(Look(w), opened);
        EXPECT_FALSE(undo.isEnabled());
        w.close();
        ASSERT_FALSE(w.isVisible());
    }
}

// The window's Ctrl+Z, whether the focus is in the field just typed into
// (whose own keystroke undo gives way), elsewhere in the window, or in a
// field with a number typed and not yet applied.
TEST_F(UndoTest, CtrlZTakesBackTheLastChange) {
    const WindowCase& c = kWindows[0];
    Form& w = *c.window();
    Open(w);
    const Seen opened = Look(w);
    const struct {
        const char* where;
        std::function<QWidget*()> change;  // gives the widget with the focus
    } cases[] = {
        {"in the field", [&] { TypeAndEnter(*w.X1, QStringLiteral("0,5")); return w.X1; }},
        {"on ЗАКРЫТЬ", [&] { TypeAndEnter(*w.X2, QStringLiteral("2,5")); w.Button4->setFocus(); return w.Button4; }},
        {"typed, not applied", [&] { Type(*w.X3, QStringLiteral("7")); return w.X3; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        QWidget* focused = k.change();
        ASSERT_EQ(QApplication::focusWidget(), focused);
        ASSERT_NE(Look(w).texts, opened.texts);
        QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Look(w), opened);
        EXPECT_FALSE(UndoButton(w).isEnabled());
    }
}

struct CloseCase {
    const char* what;
    std::array<long double, 3> opened;
    const char* typedIntoX2;
    bool closesBefore, closesAfter;  // the undo
};
const CloseCase kCloses[] = {
    {"out of order, taken back", {1, 2, 3}, "5", false, true},
    {"put in order, taken back", {1, 4, 3}, "2", true, false},
};

// The close check judges the voltages the undo left, not those of the image
// before it.
TEST_F(UndoTest, TheCloseCheckJudgesWhatTheWindowHoldsAfterAnUndo) {
    const WindowCase& c = kWindows[1];
    Form& w = *c.window();
    for (const CloseCase& k : kCloses) {
        SCOPED_TRACE(k.what);
        for (int p = 0; p < 3; ++p) Settings().PutReal24(c.firstVoltage + 3 * p, k.opened[p]);
        Open(w);
        TypeAndEnter(*w.X2, QString::fromLatin1(k.typedIntoX2));
        EXPECT_EQ(w.VoltagesInOrder(), k.closesBefore);
        UndoButton(w).click();
        dialogs_->shown.clear();
        w.close();
        EXPECT_EQ(w.isVisible(), !k.closesAfter);
        EXPECT_EQ(dialogs_->shown, k.closesAfter ? QStringList{} : QStringList{kRepeat});
        if (w.isVisible()) {
            w.X2->SetValue(2);
            w.close();
        }
        ASSERT_FALSE(w.isVisible());
    }
}

// What was changed before the window was closed, or before a new image
// came, is no longer the window's to take back.
TEST_F(UndoTest, EachShowingStartsTheHistoryAfresh) {
    const WindowCase& c = kWindows[0];
    Form& w = *c.window();
    const struct {
        const char* what;
        std::function<void()> afresh;
    } cases[] = {
        {"closed and opened", [&] { w.close(); Open(w); }},
        {"a new image shown", [&] { w.ShowImage(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Open(w);
        w.X1->StepUp();
        ASSERT_TRUE(UndoButton(w).isEnabled());
        const QString stepped = w.X1->text();
        k.afresh();
        EXPECT_FALSE(UndoButton(w).isEnabled());
        const Bytes kept = Settings().Bytes();
        w.History().Undo();
        EXPECT_EQ(Settings().Bytes(), kept);
        EXPECT_EQ(w.X1->text(), stepped);
    }
}

// The radius window: the deflection coefficients and the correction, which
// stores the growth over the minimum length's offset into RadiusNorms[1];
// also when the boom became one of constant length meanwhile and hid it.
TEST_F(UndoTest, TheRadiusWindowTakesBackItsCoefficientsAndItsCorrection) {
    TVylet_Form& w = Vylet();
    Open(w);
    QPushButton& undo = UndoButton(w);
    EXPECT_FALSE(undo.isEnabled());
    const Seen opened = Look(w);
    TypeAndEnter(*w.SpinExtEdit1, QStringLiteral("0.40"));
    ASSERT_NEAR(Settings().GetReal24(S::Point(S::RadiusNorms, 1)), 0.52, 1e-4);
    const Seen corrected = Look(w);
    w.y2->StepUp();
    ASSERT_NE(Look(w), corrected);
    undo.click();
    EXPECT_EQ(Look(w), corrected);
    undo.click();
    EXPECT_EQ(Look(w), opened);
    EXPECT_FALSE(undo.isEnabled());

    TypeAndEnter(*w.SpinExtEdit1, QStringLiteral("0.40"));
    Settings().PutByte(S::BoomTelescopic, 0);
    w.ApplyBoomTypeLayout();
    ASSERT_FALSE(w.SpinExtEdit1->isVisible());
    ClearFlags();
    undo.click();
    Settings().PutByte(S::BoomTelescopic, 255);
    EXPECT_EQ(Look(w), opened);
    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
}

// An undo takes back only what its step did: when the field was changed since
// in another window, the engineer is asked, with the field named and No the
// default; No keeps both changes, Yes takes the step back.
TEST_F(UndoTest, AnUndoOverAChangeMadeInAnotherWindowAsksFirst) {
    TVylet_Form& w = Vylet();
    TGeometry_Form& boom = *TheForms().Geometry_Form;
    Open(w);
    Open(boom);
    const long double growthBefore = w.SpinExtEdit1->Value();
    TypeAndEnter(*w.SpinExtEdit1, QStringLiteral("0.40"));
    dialogs_->asks = {true, true};  // whatever the boom window asks of a new dimension
    TypeAndEnter(*boom.Vylet_Norm, QStringLiteral("0.20"));
    const Bytes both = Settings().Bytes();
    dialogs_->shown.clear();
    dialogs_->asks = {false};
    UndoButton(w).click();
    ASSERT_EQ(dialogs_->shown.size(), 1);
    EXPECT_EQ(dialogs_->shown[0], QStringLiteral("После этого изменения изменено в другом окне:\n"
                                                 "Коррекция вылета при максимальной длине стрелы.: 0.32\n"
                                                 "Отмена вернёт и это к прежнему. Отменить?"));
    EXPECT_EQ(Settings().Bytes(), both);
    dialogs_->asks = {true};
    UndoButton(w).click();
    EXPECT_NEAR(static_cast<double>(Settings().GetReal24(S::Point(S::RadiusNorms, 1)) -
                                    Settings().GetReal24(S::Point(S::RadiusNorms, 0))),
                static_cast<double>(growthBefore), 1e-4);
    EXPECT_FALSE(UndoButton(w).isEnabled());
}

// The button stands beside "ЗАКРЫТЬ", and the windows still fit a small screen.
TEST_F(UndoTest, TheButtonStandsBesideCloseInEachWindow) {
    std::vector<std::pair<QWidget*, QPushButton*>> windows = {{&Vylet(), Vylet().Button1}};
    for (const WindowCase& c : kWindows) windows.emplace_back(c.window(), c.window()->Button4);
    for (const auto& [window, close] : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        Open(*window);
        const QPushButton& undo = UndoButton(*window);
        EXPECT_EQ(undo.text(), kUndo);
        EXPECT_EQ(undo.accessibleName(), kUndo);
        EXPECT_TRUE(undo.isVisible());
        EXPECT_EQ(undo.mapTo(window, QPoint()).y(), close->mapTo(window, QPoint()).y());
        EXPECT_GT(undo.mapTo(window, QPoint()).x(), close->mapTo(window, QPoint()).x());
        EXPECT_LE(window->frameGeometry().width(), 1024);
        EXPECT_LE(window->frameGeometry().height(), 600);
        window->close();
    }
}

}  // namespace
}  // namespace kbln::test
