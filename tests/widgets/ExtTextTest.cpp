// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ExtText.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WidgetTestSupport.h"

namespace kbln {
namespace {

using test::Change;
using test::ChangeLog;

// A shown display of a live voltage whose queries and changes are recorded.
class ExtTextTest : public testing::Test {
protected:
    // Checks a display that shows a number between a caption and a unit and can fetch the number
    // itself through its onQuery handler. A query starts from InitOne or from QueryTick, which the
    // display's own timer drives while AutoQuery is on and the interval is positive. Most tests
    // call QueryTick directly, so they need no waiting, and read the timer's state between calls.
    // The fixture sets a format with a unit and records changes, which are reported only while the
    // display is visible and enabled.
    void SetUp() override {
        display->SetValueFormat("#####0.00 V");
        display->onChangeValue = log.Recorder();
        window.show();
    }

    // Installs a handler that gives the same answer to each query, counts the calls and notes
    // whether the timer was active during one of them. The note is never reset, so a single active
    // moment is enough to fail the check.
    void AnswerWith(long double answer) {
        display->onQuery = [this, answer](QWidget* sender, std::int32_t, std::int32_t, long double& v) {
            EXPECT_EQ(sender, display);
            ++queries;
            timerRanDuringQuery = timerRanDuringQuery || Timer().isActive();
            v = answer;
        };
    }

    // Finds the timer as a child object, so it relies on the display being the timer's parent.
    QTimer& Timer() { return *display->findChild<QTimer*>(); }

    QWidget window;
    TExtText* display = new TExtText(&window);
    ChangeLog log;
    int queries = 0;
    bool timerRanDuringQuery = false;
};

TEST(TExtTextDefaults, ShowsZeroWithSpacesAroundAndNoTimer) {
    TExtText display;
    EXPECT_EQ(display.text(), "  0.00  ");
    EXPECT_EQ(display.size(), QSize(70, 25));
    EXPECT_EQ(display.font().pointSize(), 16);
    EXPECT_EQ(display.QueryInterval(), 1000);
    EXPECT_FALSE(display.AutoQuery());
    EXPECT_FALSE(display.findChild<QTimer*>()->isActive());
    EXPECT_EQ(display.alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST_F(ExtTextTest, ShowsAnyNumberUnlimited) {
    display->SetValue(12.5L);
    // The text is a space, the caption, a space, the formatted number and a space. With an empty
    // caption the first two spaces meet.
    EXPECT_EQ(display->text(), "  12.50 V ");
    display->SetValue(99);
    EXPECT_EQ(display->text(), "  99.00 V ");
    display->SetValue(-std::numeric_limits<long double>::infinity());
    EXPECT_EQ(display->text(), "  -INF V ");
}

TEST_F(ExtTextTest, CaptionComesFirstAndIsPlainText) {
    display->SetValueCaption(QStringLiteral("<b>Длина</b>"));
    display->SetValue(3);
    EXPECT_EQ(display->text(), QStringLiteral(" <b>Длина</b> 3.00 V "));
    // With Qt's automatic text format the caption would be taken for markup and shown in bold
    // without its tags.
    EXPECT_EQ(display->textFormat(), Qt::PlainText);
}

TEST_F(ExtTextTest, ChangeFiresOnlyWhenTheShownTextChanges) {
    display->SetValue(2.001L);
    display->SetValue(2.004L);
    display->SetValue(2.004L);
    window.hide();
    display->SetValue(5);
    window.show();
    display->setEnabled(false);
    display->SetValue(6);
    display->setEnabled(true);
    display->SetValue(7);
    // 2.004 looks the same as 2.001, and 5 and 6 arrive while the display is hidden or disabled,
    // so none of them is reported. The last entry still starts from 6 because silent sets are
    // stored.
    EXPECT_EQ(log.changes, (std::vector<Change>{{display, 0, 2.001L}, {display, 6, 7}}));
}

TEST_F(ExtTextTest, InitOneEnablesAndQueriesAtOnce) {
    display->SetQueryCod(2);
    display->SetValueAdr(40);
    std::vector<std::pair<std::int32_t, std::int32_t>> tags;
    display->onQuery = [&](QWidget*, std::int32_t cod, std::int32_t adr, long double& v) {
        tags.emplace_back(cod, adr);
        // The handler receives the value already held, so 1 becomes 2.5.
        v += 1.5L;
    };
    display->setEnabled(false);
    display->SetValue(1);
    display->InitOne();
    EXPECT_TRUE(display->isEnabled());
    EXPECT_EQ(tags, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 40}}));
    EXPECT_EQ(display->Value(), 2.5L);
    // The set to 1 was silent because the display was disabled. InitOne enables it before the
    // answer is stored, so the step from 1 to 2.5 is reported.
    EXPECT_EQ(log.changes, (std::vector<Change>{{display, 1, 2.5L}}));
    EXPECT_FALSE(Timer().isActive());  // InitOne leaves the timer alone
}

TEST_F(ExtTextTest, InitOneWithoutQueryShowsTheValueAgain) {
    display->SetValue(4);
    display->setEnabled(false);
    display->InitOne();
    EXPECT_TRUE(display->isEnabled());
    EXPECT_EQ(display->text(), "  4.00 V ");
}

TEST_F(ExtTextTest, PassOneShowsZeroDisablesAndStaysSilent) {
    display->SetValue(12.5L);
    log.changes.clear();
    display->PassOne();
    // The zero and the disabling belong together: the old reading of 12.50 must not stay on a
    // display that is no longer fed.
    EXPECT_EQ(display->Value(), 0.0L);
    EXPECT_EQ(display->text(), "  0.00 V ");
    EXPECT_FALSE(display->isEnabled());
    EXPECT_TRUE(log.changes.empty());
}

TEST_F(ExtTextTest, TimerFollowsAutoQueryAndInterval) {
    display->SetAutoQuery(true);
    EXPECT_TRUE(Timer().isActive());
    EXPECT_EQ(Timer().interval(), 1000);
    display->SetQueryInterval(5000);  // a running timer starts its new period afresh
    EXPECT_TRUE(Timer().isActive());
    // More than 4000 ms left shows that the old 1000 ms period was dropped and the new one counts
    // from now.
    EXPECT_GT(Timer().remainingTime(), 4000);
    display->SetAutoQuery(false);
    EXPECT_FALSE(Timer().isActive());
    // A new interval is only remembered while AutoQuery is off. Switching it on below starts the
    // timer with 250.
    display->SetQueryInterval(250);
    EXPECT_FALSE(Timer().isActive());
    display->SetAutoQuery(true);
    EXPECT_EQ(Timer().interval(), 250);
    EXPECT_TRUE(Timer().isActive());
}

TEST_F(ExtTextTest, NoPeriodNoQueries) {
    display->SetAutoQuery(true);
    // A QTimer with interval 0 fires on every pass of the event loop, so zero has to stop the
    // timer rather than be handed to it.
    display->SetQueryInterval(0);
    EXPECT_FALSE(Timer().isActive());
    display->SetQueryInterval(-5);
    EXPECT_FALSE(Timer().isActive());
    // AutoQuery stayed on through the unusable intervals, so a positive one is enough to start the
    // timer again.
    display->SetQueryInterval(300);
    EXPECT_TRUE(Timer().isActive());
}

TEST_F(ExtTextTest, TickQueriesWithTheTimerStoppedAndRestartsIt) {
    AnswerWith(3.5L);
    display->SetAutoQuery(true);
    display->QueryTick();
    EXPECT_EQ(queries, 1);
    // Stopping the timer for the length of the query keeps a slow handler, or one that runs the
    // event loop, from being entered again by the next tick.
    EXPECT_FALSE(timerRanDuringQuery);
    EXPECT_TRUE(Timer().isActive());
    EXPECT_EQ(display->Value(), 3.5L);
    EXPECT_EQ(log.changes, (std::vector<Change>{{display, 0, 3.5L}}));
    display->QueryTick();  // the same answer again changes nothing
    EXPECT_EQ(log.changes.size(), 1u);
}

TEST_F(ExtTextTest, TickRestartsOnlyWhileAutoQueryIsOn) {
    display->onQuery = [this](QWidget*, std::int32_t, std::int32_t, long double& v) {
        // The handler switches AutoQuery off in the middle of a tick. The decision to restart the
        // timer must therefore be made after the handler returns, while its answer is still
        // stored.
        display->SetAutoQuery(false);
        v = 1;
    };
    display->SetAutoQuery(true);
    display->QueryTick();
    EXPECT_FALSE(Timer().isActive());
    EXPECT_EQ(display->Value(), 1.0L);
}

TEST_F(ExtTextTest, TickDoesNothingWhenDisabledHiddenOrWithoutQuery) {
    display->SetAutoQuery(true);
    display->QueryTick();  // no onQuery: the timer keeps running
    EXPECT_TRUE(Timer().isActive());
    AnswerWith(8);
    // PassOne disables the display, so this tick is refused for that reason while the window is
    // still visible.
    display->PassOne();
    display->QueryTick();
    window.hide();
    // Enabled again but now inside a hidden window, so the next tick tests visibility alone.
    display->setEnabled(true);
    display->QueryTick();
    EXPECT_EQ(queries, 0);
    // Refused ticks leave the timer running, so queries can resume by themselves once the display
    // is shown and enabled.
    EXPECT_TRUE(Timer().isActive());
    EXPECT_EQ(display->Value(), 0.0L);
    window.show();
    display->InitOne();
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(display->Value(), 8.0L);
}

TEST_F(ExtTextTest, AutoQueryRunsOnTheRealClock) {
    long double reading = 0;
    display->onQuery = [&](QWidget*, std::int32_t, std::int32_t, long double& v) {
        ++queries;
        // The reading is raised first and then copied into the value, so each query gives a new
        // number and the display must hold the latest.
        v = reading += 1;
    };
    display->SetQueryInterval(20);
    display->SetAutoQuery(true);
    ASSERT_TRUE(test::WaitFor([this] { return queries >= 3; }));
    EXPECT_EQ(display->Value(), reading);
    display->SetAutoQuery(false);
    const int stopped = queries;
    // 100 ms is five periods of 20 ms, long enough for a timer left running to add to the count.
    QTest::qWait(100);
    EXPECT_EQ(queries, stopped);
}

// A screen reader speaks a label's name, not its value: the name is what the
// display shows, after its human name while no caption label is its buddy;
// the number is its value, none while the display shows no reading.
TEST_F(ExtTextTest, TellsScreenReadersTheTextItShowsAndItsNumber) {
    display->setAccessibleName("Длина стрелы:");
    // The limits do not restrict what the display shows; here they supply the range told to the
    // screen reader.
    display->SetValueMin(0);
    display->SetValueMax(60);
    display->SetValue(12.5);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(display);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    // The spaces that pad the text on screen are left out, and one space joins the human name to
    // the reading.
    EXPECT_EQ(accessible->text(QAccessible::Name), "Длина стрелы: 12.50 V");
    EXPECT_TRUE(accessible->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(accessible->text(QAccessible::Value), "12.50 V");
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 60);

    QLabel caption("Длина стрелы:", &window);
    caption.setBuddy(display);
    // With a buddy label the name shrinks to the reading, otherwise the caption would be spoken
    // twice.
    EXPECT_EQ(accessible->text(QAccessible::Name), "12.50 V") << "the caption is heard through its relation";
    const auto labelledBy = accessible->relations(QAccessible::Label);
    ASSERT_EQ(labelledBy.size(), 1);
    EXPECT_EQ(labelledBy.front().first->object(), &caption);

    display->SetAutoQuery(true);  // a live display
    // The check is static and so shared by the displays. It counts here because AutoQuery has made
    // this one live, and ShowValue is called to draw the text again under the new answer.
    TExtText::SetLiveValuesCurrent([] { return false; });
    display->ShowValue();
    EXPECT_EQ(accessible->text(QAccessible::Name), TExtText::NoDataText);
    EXPECT_EQ(accessible->text(QAccessible::Value), TExtText::NoDataText);
    // NaN stands for the absent reading, so that the last 12.5 is not passed on as if it were
    // current.
    EXPECT_TRUE(std::isnan(value->currentValue().toDouble()));
    // Removes the shared check, which would otherwise outlive this test.
    TExtText::SetLiveValuesCurrent(nullptr);
}

// A screen reader reads what has the focus: Tab stops at a display in its turn.
TEST_F(ExtTextTest, TabReachesIt) {
    auto* before = new QPushButton("ЗАКРЫТЬ", &window);
    before->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The order is set explicitly, so one Tab from the button must land on the display if it
    // accepts focus by Tab.
    QWidget::setTabOrder(before, display);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), display);
}

}  // namespace
}  // namespace kbln
