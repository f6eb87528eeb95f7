// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SpinButton.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

namespace kbln {
namespace {

// A spin button whose repetition clock the test drives by hand: a tick is a
// timer event delivered to the button's repeat timer.
class SpinButtonTest : public testing::Test {
protected:
    // Checks a button of two halves that clicks once when pressed and then repeats while it is
    // held. The helpers send mouse and timer events straight to their targets, so a click has been
    // counted by the time a helper returns. A test goes from Press through any number of Tick and
    // MoveTo calls to Release, reading the two counters and the state of the repeat timer on the
    // way. Only the last test waits on the real clock.
    void SetUp() override {
        button->resize(15, 22);
        button->OnUpClick = [this] { ++ups; };
        button->OnDownClick = [this] { ++downs; };
        window.show();
    }

    QTimer& RepeatTimer() { return *button->findChild<QTimer*>(); }

    void Tick() {
        ASSERT_TRUE(RepeatTimer().isActive());
        // QTimer reacts only to an event that carries its own id, so the id is read afresh for
        // each tick; a restarted timer may have a new one.
        QTimerEvent tick(RepeatTimer().timerId());
        QCoreApplication::sendEvent(&RepeatTimer(), &tick);
    }

    // The held buttons are those down after the event, which is why Release passes none while
    // Press and MoveTo pass the left one.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(button, &event);
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void MoveTo(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::LeftButton); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    QPoint Up() const { return button->UpRect().center(); }
    QPoint Down() const { return button->DownRect().center(); }

    QWidget window;
    TSpinButton* button = new TSpinButton(&window);
    int ups = 0;
    int downs = 0;
};

TEST_F(SpinButtonTest, KeepsItsMinimumWidthAndSplitsItsHeight) {
    button->resize(8, 22);
    EXPECT_EQ(button->width(), TSpinButton::kMinimumWidth);
    // The width of 8 is raised to the minimum of 15. Of the 22 rows the upper half takes 0 to 11
    // and the lower 11 to 21, so both rectangles contain row 11.
    EXPECT_EQ(button->UpRect(), QRect(0, 0, 15, 12));
    EXPECT_EQ(button->DownRect(), QRect(0, 11, 15, 11));
}

TEST_F(SpinButtonTest, PressClicksAtOnceThenRepeatsAfter400ThenEvery100) {
    Press(Up());
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(RepeatTimer().interval(), 400);
    Tick();
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(RepeatTimer().interval(), 100);
    Tick();
    Tick();
    EXPECT_EQ(ups, 4);
    EXPECT_EQ(downs, 0);
    Release(Up());
    EXPECT_FALSE(RepeatTimer().isActive());
}

TEST_F(SpinButtonTest, RepeatsOnlyWhileThePointerStaysOnThePressedHalf) {
    Press(Down());
    MoveTo(Up());
    // Tick first asserts that the timer is active: off the pressed half the repetition only
    // pauses, and it goes on when the pointer returns.
    Tick();
    MoveTo({40, 40});
    Tick();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    MoveTo(Down());
    Tick();
    EXPECT_EQ(downs, 2);
    Release(Down());
    EXPECT_FALSE(RepeatTimer().isActive());
}

TEST_F(SpinButtonTest, APressDoesNotOutliveAHandlerThatDisablesTheButton) {
    button->OnUpClick = [this] {
        // The press makes the first click and the tick the second, so the button is disabled from
        // inside its own repetition. The timer must not be running after that.
        if (++ups == 2) button->setEnabled(false);
    };
    Press(Up());
    Tick();
    EXPECT_EQ(ups, 2);
    EXPECT_FALSE(RepeatTimer().isActive());
}

TEST_F(SpinButtonTest, HidingEndsThePress) {
    Press(Up());
    window.hide();
    EXPECT_FALSE(RepeatTimer().isActive());
}

TEST_F(SpinButtonTest, OtherMouseButtonsDoNothing) {
    QMouseEvent right(QEvent::MouseButtonPress, Up(), button->mapToGlobal(Up()), Qt::RightButton,
                      Qt::RightButton, {});
    QCoreApplication::sendEvent(button, &right);
    EXPECT_EQ(ups, 0);
    EXPECT_FALSE(RepeatTimer().isActive());
}

// On the real clock: never earlier than the rule allows, and it does repeat.
TEST_F(SpinButtonTest, RealClockRepetitionKeepsTheDelays) {
    QElapsedTimer clock;
    clock.start();
    Press(Up());
    ASSERT_TRUE(test::WaitFor([this] { return ups >= 2; }));
    const qint64 firstRepeat = clock.elapsed();
    ASSERT_TRUE(test::WaitFor([this] { return ups >= 4; }));
    const qint64 thirdRepeat = clock.elapsed();
    Release(Up());
    const int released = ups;
    // 250 ms covers more than two repeat periods, so a repetition that survived the release would
    // show up in the count.
    QTest::qWait(250);
    EXPECT_GE(firstRepeat, TSpinButton::kFirstRepeatMs - 5);
    // Two repeats lie between the second and the fourth click, hence twice the repeat delay. The 5
    // ms allow for a timer that fires slightly early.
    EXPECT_GE(thirdRepeat - firstRepeat, 2 * TSpinButton::kRepeatMs - 5);
    EXPECT_EQ(ups, released);
}

}  // namespace
}  // namespace kbln
