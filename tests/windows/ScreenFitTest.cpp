// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/ScreenFit.cpp and windows/Forms.cpp's showing of every window.
// Every window fits a 1024 × 600 netbook screen and a 1366 × 768 screen at a
// scale of 1.5 with every control reachable, and one that fits keeps its
// size and its place. A control reached by the keys or a click in a window
// that scrolls comes into view whole, whatever the fonts make of the window.

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <vector>

#include "tests/windows/ProgramFixture.h"
#include "windows/About_.h"
#include "windows/Find_.h"
#include "windows/Geometry_.h"
#include "windows/Gidro_.h"
#include "windows/Gist_.h"
#include "windows/Info_.h"
#include "windows/Just_Azimut_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/MaxVesView_.h"
#include "windows/MaxVes_.h"
#include "windows/OP_Name_.h"
#include "windows/Progress_.h"
#include "windows/ScreenFit.h"
#include "windows/Sensor_.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"

namespace kbln::test {
namespace {

using ScreenFitTest = ProgramFixture;

// The free area in the program's pixels, a panel of 32 device pixels at the
// bottom of the screen taken off.
const struct ScreenCase {
    const char* name;
    QRect area;
} kScreens[] = {
    {"1024 × 600", QRect(0, 0, 1024, 600 - 32)},
    {"1366 × 768 at 1.5", QRect(0, 0, 1366 * 2 / 3, (768 - 32) * 2 / 3)},
};

// What the fit allows for the frame before a window was first shown.
constexpr int kTitleBar = 30;

bool TakesKeys(const QWidget& w) { return (w.focusPolicy() & Qt::TabFocus) && w.isEnabled(); }

bool IsControl(const QWidget& w) {
    return (qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLineEdit*>(&w)) &&
           !w.objectName().startsWith(QLatin1String("qt_"));
}

// The window's frame as the platform tells it, or with the title bar allowed for.
QRect FrameOf(const QWidget& window) {
    if (window.frameGeometry() != window.geometry()) return window.frameGeometry();
    return QRect(window.pos(), window.size()).adjusted(0, 0, 0, kTitleBar);
}

TEST_F(ScreenFitTest, EveryWindowFitsWithEveryControlReachable) {
    for (const ScreenCase& screen : kScreens) {
        if (&screen != kScreens) {  // each screen with windows fresh from the start
            TearDown();
            SetUp();
        }
        for (QWidget* window : AllForms()) {
            SCOPED_TRACE(testing::Message() << screen.name << ": " << window->windowTitle().toStdString());
            window->move(30, 20);
            FitInto(*window, screen.area);
            window->show();
            FitInto(*window, screen.area);  // shown, as its own show does it
            const QRect frame = FrameOf(*window);
            EXPECT_TRUE(screen.area.contains(frame)) << frame.x() << ", " << frame.y() << ": " << frame.width() << " × "
                                                     << frame.height();
            auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("qt_screenfit_scrollarea"));
            if (scroll) {  // as large as its contents or the area, whichever is less
                const QSize contents = scroll->widget()->size();
                EXPECT_GE(window->width(), std::min(contents.width(), screen.area.width()) - 20);
                EXPECT_GE(window->height(), std::min(contents.height(), screen.area.height() - kTitleBar) - 20);
            }
            window->activateWindow();  // the keys' focus reaches its controls
            QCoreApplication::processEvents();
            for (QWidget* control : window->findChildren<QWidget*>()) {
                if (!IsControl(*control) || !control->isVisibleTo(window)) continue;
                // A control that takes keys is reached by them; any other by the scroll bars.
                if (TakesKeys(*control)) {
                    control->clearFocus();  // taken afresh: the focus it has already moves nothing
                    control->setFocus(Qt::ShortcutFocusReason);
                } else if (scroll && scroll->widget()->isAncestorOf(control)) {
                    scroll->ensureWidgetVisible(control, 0, 0);
                }
                const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
                EXPECT_TRUE(window->rect().contains(at)) << control->objectName().toStdString() << " cannot be reached";
            }
            window->hide();
        }
    }
}

// The boom window of 834 × 618 scrolls on the netbook, with "ЗАКРЫТЬ" in
// reach; the check window fits and stays where the load chart's button puts it.
TEST_F(ScreenFitTest, AWindowTooLargeScrollsOneThatFitsKeepsItsSizeAndPlace) {
    const QRect netbook = kScreens[0].area;
    TGeometry_Form& boom = *TheForms().Geometry_Form;
    boom.move(30, 20);
    FitInto(boom, netbook);
    auto* scroll = boom.findChild<QScrollArea*>(QStringLiteral("qt_screenfit_scrollarea"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_LE(boom.height() + kTitleBar, netbook.height());
    EXPECT_EQ(boom.pos(), QPoint(30, 0)) << "moved only as far as it must";
    boom.show();
    FitInto(boom, netbook);  // shown, as its own show does it
    // Too tall, not too wide: it scrolls up and down only, the bar beside
    // the contents rather than over them.
    QCoreApplication::processEvents();
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(scroll->viewport()->width(), scroll->widget()->minimumWidth());
    scroll->ensureWidgetVisible(boom.Button1);
    EXPECT_TRUE(boom.rect().contains(QRect(boom.Button1->mapTo(&boom, QPoint(0, 0)), boom.Button1->size())));

    // The cylinder window is small under every font.
    TGidro_Form& cylinder = *TheForms().Gidro_Form;
    cylinder.move(30, 20);
    const QSize size = cylinder.size();
    FitInto(cylinder, netbook);
    EXPECT_EQ(cylinder.pos(), QPoint(30, 20));
    EXPECT_EQ(cylinder.size(), size);
    EXPECT_EQ(cylinder.findChild<QScrollArea*>(QStringLiteral("qt_screenfit_scrollarea")), nullptr);
}

// Tab through a row of number edits wider than the area shows each edit
// whole, not only its text cursor as Qt's scroll area alone does; so does the
// focus a mnemonic gives.
TEST_F(ScreenFitTest, TabInAWindowThatScrollsShowsEachControlWhole) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    std::vector<QLineEdit*> edits;
    for (int k = 0; k < 4; ++k) {
        edits.push_back(new QLineEdit(&window));
        edits.back()->setFixedWidth(200);
        edits.back()->setAlignment(Qt::AlignRight);
        edits.back()->setText(QStringLiteral("12.50"));
        row->addWidget(edits.back());
    }
    FitInto(window, QRect(0, 0, 240, 300));  // room for one edit and a little
    ASSERT_NE(window.findChild<QScrollArea*>(QStringLiteral("qt_screenfit_scrollarea")), nullptr);
    Open(window);
    const auto shownWhole = [&window](const QWidget& edit) {
        return window.rect().contains(QRect(edit.mapTo(&window, QPoint(0, 0)), edit.size()));
    };
    edits.front()->setFocus();
    for (std::size_t k = 1; k < edits.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), edits[k]);
        EXPECT_TRUE(shownWhole(*edits[k])) << "edit " << k << " after Tab";
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(shownWhole(*edits[2])) << "after Shift+Tab";
    edits.front()->setFocus(Qt::ShortcutFocusReason);
    EXPECT_TRUE(shownWhole(*edits.front())) << "by its mnemonic";
}

// A window is never placed off the area: centred above its top or beyond its
// right edge, it comes back just inside, its frame on the edge it went past.
TEST_F(ScreenFitTest, NoWindowIsPlacedOffTheScreen) {
    // A window that fits the netbook's screen under every font, as it must
    // for its place to be judged alone.
    TGidro_Form& check = *TheForms().Gidro_Form;
    const QRect netbook = kScreens[0].area;
    const QSize frame = FrameOf(check).size();
    const struct {
        QPoint off, back;
    } cases[] = {
        {{-50, -40}, {netbook.left(), netbook.top()}},
        {{2000, 900}, {netbook.right() + 1 - frame.width(), netbook.bottom() + 1 - frame.height()}},
        {{500, -3}, {std::min(500, netbook.right() + 1 - frame.width()), netbook.top()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.off.x() << ", " << c.off.y());
        check.move(c.off);
        FitInto(check, netbook);
        EXPECT_TRUE(netbook.contains(FrameOf(check)));
        EXPECT_EQ(FrameOf(check).topLeft(), c.back);
    }
}

}  // namespace
}  // namespace kbln::test
