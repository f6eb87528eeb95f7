// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Forms.cpp's Escape, windows/Unit1.cpp's menus, windows/Unit1Startup.cpp's first
// focus, windows/StatusLine.cpp's Tab stops, windows/Geometry_.cpp's tab order and
// windows/ThreePointForm.cpp's opening.
// The keyboard does what the mouse does: Escape closes a window as its
// "ЗАКРЫТЬ" does, the main window's menus open with their mnemonics and F10,
// Tab follows the reading order, and a number typed as soon as a window opens
// stays.

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include "tests/windows/ProgramFixture.h"
#include "windows/Geometry_.h"
#include "windows/Gidro_.h"
#include "windows/Info_.h"
#include "windows/Just_Azimut_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/MaxVes_.h"
#include "windows/OP_Name_.h"
#include "windows/Sensor_.h"
#include "windows/StatusLine.h"
#include "windows/Test_.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"
#include "widgets/ExtEdit.h"

namespace kbln::test {
namespace {


const QString kClose = QStringLiteral("ЗАКРЫТЬ");

QPushButton& CloseButton(QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == kClose && button->isVisible()) return *button;
    throw std::runtime_error("no close button");
}

// What a close left behind: whether the window stayed and what it said.
struct Outcome {
    bool stayed;
    QStringList shown;
    int beeps;
    bool operator==(const Outcome&) const = default;
};

// The length window's three voltages alike: its close refuses and says why.
void PutTheLengthVoltagesOutOfOrder() {
    TJust_Dlina_Form& length = *TheForms().Just_Dlina_Form;
    length.show();
    for (TSpinExtEdit* edit : {length.X1, length.X2, length.X3}) edit->SetValue(1);
    length.hide();
}

class KeyboardTest : public ProgramFixture {
protected:
    // What `press` does to the open `window`: whether it stays and what it
    // says; the window is hidden after.
    Outcome OutcomeOf(QWidget& window, const std::function<void()>& press) {
        dialogs_->shown.clear();
        dialogs_->beeps = 0;
        press();
        const Outcome outcome{window.isVisible(), dialogs_->shown, dialogs_->beeps};
        window.hide();
        return outcome;
    }
};

std::vector<QWidget*> WindowsWithACloseButton() {
    const Forms& f = TheForms();
    return {f.Geometry_Form, f.Sens_Form, f.MaxVes_Form, f.Gidro_Form, f.Just_Azimut_Form, f.Just_Dlina_Form,
            f.Just_Ugol_Form, f.Ves_Form,  f.Vylet_Form,  f.Info_Form,  f.Test_Form,        f.OP_Name_Form};
}

TEST_F(KeyboardTest, EscapeClosesEachWindowAsItsCloseButtonDoes) {
    PutTheLengthVoltagesOutOfOrder();
    int closed = 0, refused = 0;
    for (QWidget* window : WindowsWithACloseButton()) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        const auto closeBy = [&](const std::function<void()>& press) {
            Open(*window);
            return OutcomeOf(*window, press);
        };
        const Outcome byButton = closeBy([&] { CloseButton(*window).click(); });
        const Outcome byEscape = closeBy([&] { QTest::keyClick(window->focusWidget() ? window->focusWidget() : window,
                                                               Qt::Key_Escape); });
        EXPECT_EQ(byEscape, byButton) << byEscape.shown.join(" | ").toStdString();
        if (window == TheForms().Just_Dlina_Form) {
            EXPECT_TRUE(byEscape.stayed) << "its voltages are out of order";
            EXPECT_EQ(byEscape.shown, QStringList{QStringLiteral("Юстировка выполнена неправильно ! Повторите !")});
        }
        (byEscape.stayed ? refused : closed) += 1;
    }
    EXPECT_GT(closed, refused);
}

// Wherever the focus stands, Escape closes the window as its "ЗАКРЫТЬ" does:
// from a button, a field or a display at once; from the capacity table's cell
// once a first Escape has given up the cell's edit.
TEST_F(KeyboardTest, EscapeFromEveryControlClosesItsWindowAsItsCloseButtonDoes) {
    PutTheLengthVoltagesOutOfOrder();
    int stops = 0;
    for (QWidget* window : WindowsWithACloseButton()) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        Open(*window);
        const Outcome byButton = OutcomeOf(*window, [&] { CloseButton(*window).click(); });
        Open(*window);
        std::vector<QPointer<QWidget>> controls;
        for (QWidget* w : window->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled()) controls.emplace_back(w);
        window->hide();
        for (const QPointer<QWidget>& control : controls) {
            if (!control) continue;
            SCOPED_TRACE(control->objectName().toStdString());
            Open(*window);
            control->setFocus();
            QTest::qWait(1);  // the capacity table opens its cell's editor
            const auto escape = [&] {
                QWidget* focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : control.data(), Qt::Key_Escape);
                QTest::qWait(1);  // as between two presses of a person
            };
            const Outcome byEscape = OutcomeOf(*window, [&] {
                escape();
                if (window->isVisible() && dialogs_->shown.isEmpty()) escape();
            });
            EXPECT_EQ(byEscape, byButton) << byEscape.shown.join(" | ").toStdString();
            ++stops;
        }
    }
    EXPECT_GT(stops, 100);
}

// Every menu and item has a mnemonic of its own within its menu, and F10
// opens the menu bar at "Файл": writing to the recorder needs no mouse.
TEST_F(KeyboardTest, TheMenusOpenWithMnemonicsAndF10) {
    std::vector<QAction*> titles;
    for (QAction* menu : Main().menuBar()->actions()) titles.push_back(menu);
    const auto checkMnemonics = [](const std::vector<QAction*>& actions) {
        QList<QKeySequence> keys;
        for (QAction* a : actions) {
            if (a->isSeparator()) continue;
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            EXPECT_FALSE(key.isEmpty()) << a->text().toStdString();
            EXPECT_FALSE(keys.contains(key)) << "two items answer " << key.toString().toStdString();
            keys << key;
        }
    };
    checkMnemonics(titles);
    for (QAction* title : titles) {
        ASSERT_NE(title->menu(), nullptr);
        const auto items = title->menu()->actions();
        checkMnemonics({items.begin(), items.end()});
    }
    EXPECT_EQ(Main().N4->text(), "&Записать установки в регистратор");
    EXPECT_EQ(Main().N1->accessibleName(), "Файл") << "a screen reader hears no ampersand";

    StartAtWork({2026, 12, 25, 9, 0, 0});
    Open(Main());
    QTest::keyClick(&Main(), Qt::Key_F10);
    EXPECT_EQ(Main().menuBar()->activeAction(), Main().N1->menuAction());
    EXPECT_TRUE(RunUntil([this] { return Main().N1->isVisible(); }, 1000));
    Main().N1->hide();
}

// The controls Tab stops at in `window`, in their order from `first`.
std::vector<QWidget*> TabChainFrom(QWidget& first, QWidget& window) {
    std::vector<QWidget*> chain;
    QWidget* w = &first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && w->isEnabled()) chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != &first);
    return chain;
}

// Once the start is over the keyboard stands on the panel's first button, so
// that a screen reader says where the engineer is; Tab goes down the panel,
// then through every field of the status bar, and back.
TEST_F(KeyboardTest, TheMainWindowStartsAtItsFirstButtonAndTabReachesTheStatusBar) {
    StartAtWork({2026, 12, 25, 9, 0, 0});
    EXPECT_EQ(Main().focusWidget(), Main().Button8);
    const std::vector<QWidget*> chain = TabChainFrom(*Main().Button8, Main());
    const StatusLine& bar = *Main().Status;
    const std::vector<QWidget*> fields = {bar.Port,     bar.Version,      bar.Crane, bar.Connection,
                                          bar.FileMark, bar.RecorderMark, bar.Done};
    ASSERT_GE(chain.size(), fields.size());
    EXPECT_TRUE(std::equal(fields.begin(), fields.end(), chain.end() - static_cast<long>(fields.size())))
        << "the bar's fields close the round, in the order they read";
    EXPECT_EQ(std::count_if(chain.begin(), chain.end(), [](QWidget* w) { return qobject_cast<QPushButton*>(w); }),
              static_cast<long>(chain.size() - fields.size()))
        << "the panel's buttons before them";
}

// Tab goes from the picture's dimensions to the groups below and ends at
// "ЗАКРЫТЬ", as the window reads.
TEST_F(KeyboardTest, TabInTheBoomWindowFollowsTheReadingOrder) {
    TGeometry_Form& g = *TheForms().Geometry_Form;
    Open(g);
    const std::vector<QWidget*> chain = TabChainFrom(*g.Vylet_0, g);
    const auto at = [&chain](QWidget* control) { return std::find(chain.begin(), chain.end(), control) - chain.begin(); };
    const std::vector<QWidget*> onPicture = {g.Vylet_0, g.A, g.B, g.C, g.Alpha, g.Vylet_Norm};
    for (std::size_t k = 0; k < onPicture.size(); ++k) EXPECT_EQ(at(onPicture[k]), static_cast<long>(k));
    for (QWidget* below : std::initializer_list<QWidget*>{g.Dl_min, g.Ug_min, g.S_min_min, g.S_max_max})
        EXPECT_GT(at(below), at(g.Vylet_Norm));
    EXPECT_LT(at(g.Dl_min), at(g.S_min_min)) << "the length points above the matrix come first";
    QStringList names;
    for (QWidget* c : chain) names << c->objectName();
    EXPECT_EQ(at(g.Button1), static_cast<long>(chain.size()) - 1) << "ЗАКРЫТЬ last: " << names.join(' ').toStdString();
    // The keys follow the chain.
    g.Vylet_Norm->setFocus();
    QTest::keyClick(g.Vylet_Norm, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), chain[onPicture.size()]);
}

// The window's own setup ends before it takes keys: a number typed at once
// is not overwritten by it, however long the window stays open.
TEST_F(KeyboardTest, ANumberTypedAsACalibrationWindowOpensStays) {
    TThreePointForm& w = *TheForms().Just_Dlina_Form;
    Open(w);
    TypeAndEnter(*w.X2, QStringLiteral("2.75"));
    EXPECT_EQ(w.X2->Value(), 2.75L);
    QTest::qWait(700);
    EXPECT_EQ(w.X2->Value(), 2.75L);
    EXPECT_EQ(Settings().GetReal24(w.VoltageBindings()[1].field.Address()), 2.75L);
}

}  // namespace
}  // namespace kbln::test
