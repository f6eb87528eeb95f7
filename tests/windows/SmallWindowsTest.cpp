// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Find_.cpp, windows/Progress_.cpp, windows/About_.cpp and windows/Announcer.cpp.
// The search, progress and about windows on their own, and the announcements.

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <set>

#include "ProgramVersion.h"
#include "tests/support/AccessibilityEvents.h"
#include "windows/Announcer.h"
#include "windows/Find_.h"
#include "windows/Progress_.h"
#include "windows/About_.h"
#include "tests/windows/ProgramFixture.h"

namespace kbln::test {
namespace {

using SmallWindowsTest = ProgramFixture;

// ShowSearchWindow opens with an empty bar, and the number of the attempt then sets its fill. The
// window is driven directly here, without a port or a recorder.
TEST_F(SmallWindowsTest, TheSearchBarIsFullFromTheFirstProbeOn) {
    TFind_Form& find = *TheForms().Find_Form;
    find.ShowSearchWindow();
    EXPECT_EQ(find.ProgressBar1->value(), 0);
    // The expected fill drops by 20 per attempt from 100 at attempt 1, so 5 gives 20 and 6 gives
    // 0. Attempt 0 would come to 120 by that step and must show 100.
    const std::pair<int, int> cases[] = {{1, 100}, {0, 100}, {5, 20}, {6, 0}};
    for (const auto& [attempt, shown] : cases) {
        find.ShowSearchAttempt(attempt);
        EXPECT_EQ(find.ProgressBar1->value(), shown) << attempt;
    }
    find.AddSearchLine("  Поиск прибора на COM2");
    EXPECT_EQ(find.Memo1->toPlainText(), "  Поиск прибора на COM2");
    EXPECT_TRUE(find.Memo1->font().fixedPitch());
}

TEST_F(SmallWindowsTest, TheProgressWindowBlinksAndShowsThePercentageInTheTitle) {
    TProgress_Form& progress = *TheForms().Progress_Form;
    progress.ShowWith("Запись установок в регистратор.");
    EXPECT_EQ(progress.windowTitle(), "Запись установок в регистратор.");
    EXPECT_TRUE(progress.Timer1->isActive());
    EXPECT_EQ(progress.Timer1->interval(), 500);
    progress.Ui().Position(42);
    // The title changes on the 500 ms timer, not in Position itself, so the wait leaves room for
    // about three ticks.
    ASSERT_TRUE(RunUntil([] { return QGuiApplication::applicationDisplayName().endsWith("%"); }, 1500));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString(15, ' ') + "42%");
    // Hidden on one tick, shown on the next.
    const bool shown = progress.Label1->isVisible();
    EXPECT_TRUE(RunUntil([&] { return progress.Label1->isVisible() != shown; }, 1500));
    progress.CloseProgress();
    EXPECT_FALSE(progress.Timer1->isActive());
    // The display name belongs to the whole application, so closing has to put it back or the
    // percentage would stay in other windows' titles.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), ApplicationTitle);
}

// The blink hides the label in its place: the bar stays where it is on both
// ticks rather than jumping up into the label's room and back.
TEST_F(SmallWindowsTest, TheBlinkLeavesTheBarWhereItIs) {
    TProgress_Form& progress = *TheForms().Progress_Form;
    progress.ShowWith("Чтение данных накопителя.");
    QCoreApplication::processEvents();
    const QRect bar = progress.ProgressBar1->geometry();
    for (int tick = 0; tick < 2; ++tick) {
        const bool shown = progress.Label1->isVisible();
        ASSERT_TRUE(RunUntil([&] { return progress.Label1->isVisible() != shown; }, 1500));
        QCoreApplication::processEvents();  // the layout follows a hidden or shown child by a posted request
        EXPECT_EQ(progress.ProgressBar1->geometry(), bar) << "tick " << tick;
    }
    progress.CloseProgress();
}

// A transfer faster than the screen moves the bar at most once a frame: the
// positions in between are not painted, the last of them is on the bar by the
// end of the frame, and the closing 0 is there at once.
TEST_F(SmallWindowsTest, TheProgressBarTakesAtMostOnePositionAFrame) {
    TProgress_Form& progress = *TheForms().Progress_Form;
    progress.ShowWith("Загрузка установок из регистратора.");
    QTest::qWait(50);  // a frame after anything painted before
    const TransferUi ui = progress.Ui();
    ui.Position(10);
    EXPECT_EQ(progress.ProgressBar1->value(), 10);
    ui.Position(11);
    ui.Position(12);
    EXPECT_EQ(progress.ProgressBar1->value(), 10);
    EXPECT_TRUE(RunUntil([&] { return progress.ProgressBar1->value() == 12; }, 500));
    ui.Position(13);
    ui.Position(0);
    EXPECT_EQ(progress.ProgressBar1->value(), 0);
    QTest::qWait(100);
    EXPECT_EQ(progress.ProgressBar1->value(), 0) << "a skipped position came after the closing 0";
    progress.CloseProgress();
}

// Each move of the bar is an accessibility event: a transfer that runs through
// a hundred percent in a moment moves it a few times, not a hundred, and the
// last position is on the bar a moment later.
TEST_F(SmallWindowsTest, TheProgressBarMovesAFewTimesASecondAndCatchesUp) {
    TProgress_Form& progress = *TheForms().Progress_Form;
    progress.ShowWith("Чтение данных накопителя.");
    QSignalSpy moves(progress.ProgressBar1, &QProgressBar::valueChanged);
    const TransferUi ui = progress.Ui();
    for (int percent = 1; percent <= 99; ++percent) ui.Position(percent);
    EXPECT_LE(moves.count(), 2);
    EXPECT_TRUE(RunUntil([&] { return progress.ProgressBar1->value() == 99; }, 1500));
    ui.Position(0);
    EXPECT_EQ(progress.ProgressBar1->value(), 0) << "back to the start at once";
    progress.CloseProgress();
}

// Orca reads a notification's name when it comes to the event, often later:
// announcements made one after the other each keep a notification of their
// own, which still says its own words when the next is made.
TEST_F(SmallWindowsTest, AnnouncementsInQuickSuccessionEachKeepTheirOwnNotification) {
    AccessibilityEvents heard;
    const QStringList said = {"Запись установок в регистратор.", "Выполнено 25 %", "Выполнено 50 %",
                              "Установки записаны в регистратор"};
    for (const QString& text : said) Announce(text);
    ASSERT_EQ(heard.Announced(), said);
    std::set<QObject*> notices;
    for (const auto& t : heard.told) {
        if (t.type != QAccessible::ObjectShow) continue;
        notices.insert(t.object);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(t.object)->text(QAccessible::Name), t.name);
        EXPECT_TRUE(static_cast<QWidget*>(t.object.data())->isVisibleTo(&Main()));
    }
    EXPECT_EQ(notices.size(), std::size_t(said.size()));
    Announce(QStringLiteral("НЕТ СВЯЗИ С РЕГИСТРАТОРОМ\n\nПроверьте кабель и адаптер."));
    EXPECT_EQ(heard.Announced().back(), "НЕТ СВЯЗИ С РЕГИСТРАТОРОМ. Проверьте кабель и адаптер.") << "said as sentences";
}

TEST_F(SmallWindowsTest, TheAboutWindowShowsTheProgramsVersion) {
    TAbout_Form& about = *TheForms().About_Form;
    // The click is queued beforehand because ShowAndWait returns only once the window is closed.
    QTimer::singleShot(50, &about, [&about] { about.Button1->click(); });
    about.ShowAndWait();
    EXPECT_EQ(about.Label1->text(), "Версия программы: 01.03");
    EXPECT_FALSE(about.isVisible());
}

// Beside the recorder's version, the program's own as `kbln04 --version`
// tells it, and what an interactive program under the GPL shows: the
// copyright, the licence, that there is no warranty and where the licence's
// text is; every line whole in the window, whatever the fonts.
TEST_F(SmallWindowsTest, TheAboutWindowShowsTheProgramsOwnVersionAndItsLicence) {
    TAbout_Form& about = *TheForms().About_Form;
    about.show();
    const std::string versionText = VersionText("kbln04");
    const std::string versionLine = versionText.substr(0, versionText.find('\n'));
    const QString ownVersion = QString::fromStdString(versionLine.substr(versionLine.rfind(' ') + 1));
    EXPECT_EQ(about.Label2->text(), "Выпуск kbln04: " + ownVersion);
    const QString notice = about.Label3->text();
    EXPECT_TRUE(notice.contains(QRegularExpression(QStringLiteral("^© \\d{4} \\S")))) << notice.toStdString();
    for (const char* words : {"GNU GPL версии 3 или более поздней", "БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ"})
        EXPECT_TRUE(notice.contains(QString::fromUtf8(words))) << words;
#ifdef _WIN32
    EXPECT_TRUE(notice.contains("COPYING.txt в папке программы")) << notice.toStdString();
#else
    const QString place = QStringLiteral("/usr/share/common-licenses/GPL-3");
    EXPECT_TRUE(notice.contains(place)) << notice.toStdString();
    QFile licence(place);
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly)) << "the notice names a file that is not there";
    EXPECT_TRUE(licence.readAll().contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
#endif
    for (QLabel* label : about.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(about.rect().contains(QRect(label->mapTo(&about, QPoint(0, 0)), label->size())));
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        } else {
            EXPECT_GE(label->width(), label->sizeHint().width());
            EXPECT_GE(label->height(), label->sizeHint().height());
        }
    }
    about.close();
}

}  // namespace
}  // namespace kbln::test
