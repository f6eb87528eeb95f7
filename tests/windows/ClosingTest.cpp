// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Unit1Closing.cpp with windows/SettingsFlows.cpp's save and write, and
// windows/Unit1.cpp's hidden erase.
// What the main window asks before it closes, and the hidden erase of its panel.

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include "link/Commands.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "windows/Info_.h"
#include "windows/Just_Ugol_.h"
#include "windows/OP_Name_.h"
#include "windows/Sensor_.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/ProgramFixture.h"

namespace kbln::test {
namespace {

using Answer = Dialogs::Answer;

// Closes the main window under scripted answers and compares what was asked, in order, with
// whether it closed and how many settings writes reached the recorder. SetUp starts the whole
// program against a simulated recorder that already holds a crane, so closing runs the real save
// and write paths. The outcome hangs on the two change flags in the shared settings, on the
// service information being filled in and on faults put into the recorder. Answers, flags and
// faults must be in place before close(), which asks everything before it returns. Further tests
// cover the end of the event loop and the erase from the panel.
class ClosingTest : public ProgramFixture {
protected:
    // The recorder is filled and attached before the program starts, so that startup finds it.
    // ASSERT_NO_FATAL_FAILURE is needed because a fatal assertion inside a helper leaves only that
    // helper.
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(RecorderHoldsTheDemoCrane());
        ports_->Attach(1, &recorder_);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(StartedUp());
    }
    // The incomplete form lacks just its eighth entry, so the cases also show that one empty field
    // is enough to bring the question about the service information.
    void FillServiceInfo(bool complete) {
        TInfo_Form& info = *TheForms().Info_Form;
        for (QLineEdit* e : {info.Edit1, info.Edit2, info.Edit3, info.Edit4, info.Edit5, info.Edit6, info.Edit7})
            e->setText("x");
        info.Edit8->setText(complete ? "x" : "");
    }
    // The fault is tied to the settings write command, so other commands that touch the same
    // address are still answered. The program stops at the first write left without an answer,
    // which is why one address is enough.
    void FailWritesFrom(std::uint16_t address) {
        sim::Fault fault = sim::Fault::AtAddress(sim::FaultKind::Silent, address);
        fault.code = Cmd::WriteSettingsDword;
        recorder_.Faults().Add(fault);
    }

    // A member, so it outlives the TearDown and SetUp calls that the table test makes by hand, and
    // all its cases share one folder.
    TempFolder folder_;
};

const char* const kSave = "Сохранить в файле установки крана?";
const char* const kWrite = "Записать изменения установок в регистратор? Вы уверены в их правильности?";
const char* const kOpenInfo = "Вы не записали служебную информацию! Открыть форму?";
const char* const kUnfinished = "Юстировка не завершена! Сохранить в файле установки крана?";
const char* const kPendingWrite =
    "Произведенные Вами изменения установок будут записаны в регистратор. Вы уверены в их правильности?";
// File dialogs are recorded in the same list as the questions, so a case also checks at which
// point the dialog came.
const char* const kSaveDialog = "save: Файлы параметров крана|*.krn";
// The address in this text must match the one passed to FailWritesFrom in the table test.
const char* const kWriteFailed =
    "Ошибка записи данных в регистратор !\n\nРегистратор получил новые установки только до адреса 800, дальше в "
    "нём остались прежние: вместе они не согласованы. Запишите установки ещё раз.";  // writes fail from 800

// What the engineer chooses in the save dialog; nothing means Cancel.
enum class SaveTo { Nothing, NewFile, MissingFolder };

// Each case gives the flags and the answers, then the exact list of what is shown. For example,
// with both flags set and the information missing, No to saving, Yes to writing and No to opening
// the form lead to the "unfinished" question, and Cancel there keeps the window open with nothing
// written.
TEST_F(ClosingTest, TheQuestionsFollowTheFlagsAndTheAnswers) {
    const QString unwritable = QString::fromStdString(folder_ / "no-such-folder/crane");
    // The expected message carries the .krn extension, which the name given to the dialog lacks:
    // the program adds it.
    const QString cannotMake = unwritable + QStringLiteral(".krn: нет такого файла или папки");
    const struct {
        const char* name;
        bool modified, pending, infoComplete;
        // Answers to the three-way questions, in order: save, write and "unfinished".
        std::vector<Answer> askCancels;
        // Answers to the yes-or-no questions, in order: open the service information, then write
        // the pending changes.
        std::deque<bool> asks;
        QStringList shown;
        bool closes;
        // A whole write takes 1235 commands. The failing one takes 201: 200 commands of four bytes
        // cover addresses 0 to 799, and the one at 800 gets no answer and is not repeated.
        std::size_t writes;
        SaveTo saveTo = SaveTo::NewFile;
        bool writeFails = false;
    } cases[] = {
        {"nothing to ask", false, false, true, {}, {}, {}, true, 0},
        {"unsaved only, No", true, false, true, {Answer::No}, {}, {kSave}, true, 0},
        {"unsaved only, Cancel", true, false, true, {Answer::Cancel}, {}, {kSave}, false, 0},
        {"unsaved only, Yes: saved", true, false, true, {Answer::Yes}, {}, {kSave, kSaveDialog}, true, 0},
        {"unsaved only, Yes, save dialog cancelled", true, false, true, {Answer::Yes}, {}, {kSave, kSaveDialog},
         false, 0, SaveTo::Nothing},
        {"unsaved only, Yes, file cannot be made", true, false, true, {Answer::Yes}, {},
         {kSave, kSaveDialog, cannotMake}, false, 0, SaveTo::MissingFolder},
        {"both, Yes, save dialog cancelled: no write question", true, true, true, {Answer::Yes}, {},
         {kSave, kSaveDialog}, false, 0, SaveTo::Nothing},
        {"both, Yes saved, then Yes written", true, true, true, {Answer::Yes, Answer::Yes}, {},
         {kSave, kSaveDialog, kWrite}, true, 1235},
        {"unsent, Cancel", false, true, true, {Answer::Cancel}, {}, {kWrite}, false, 0},
        {"unsent, No", false, true, true, {Answer::No}, {}, {kWrite}, true, 0},
        {"unsent, Yes, information complete", false, true, true, {Answer::Yes}, {}, {kWrite}, true, 1235},
        {"unsent, Yes, information complete, the write fails", false, true, true, {Answer::Yes}, {},
         {kWrite, kWriteFailed}, false, 201, SaveTo::NewFile, true},
        {"unsent, Yes, information missing, open it", false, true, false, {Answer::Yes}, {true, false},
         {kWrite, kOpenInfo, kPendingWrite}, false, 0},
        {"unsent, Yes, information missing, not opened", false, true, false, {Answer::Yes}, {false},
         {kWrite, kOpenInfo}, true, 0},
        {"both, then unfinished, Cancel", true, true, false, {Answer::No, Answer::Yes, Answer::Cancel}, {false},
         {kSave, kWrite, kOpenInfo, kUnfinished}, false, 0},
        {"both, then unfinished, No", true, true, false, {Answer::No, Answer::Yes, Answer::No}, {false},
         {kSave, kWrite, kOpenInfo, kUnfinished}, true, 0},
        {"both, then unfinished, Yes: saved", true, true, false, {Answer::No, Answer::Yes, Answer::Yes}, {false},
         {kSave, kWrite, kOpenInfo, kUnfinished, kSaveDialog}, true, 0},
        {"both, then unfinished, Yes, save dialog cancelled", true, true, false,
         {Answer::No, Answer::Yes, Answer::Yes}, {false}, {kSave, kWrite, kOpenInfo, kUnfinished, kSaveDialog}, false,
         0, SaveTo::Nothing},
        {"both, then unfinished, Yes, file cannot be made", true, true, false, {Answer::No, Answer::Yes, Answer::Yes},
         {false}, {kSave, kWrite, kOpenInfo, kUnfinished, kSaveDialog, cannotMake}, false, 0, SaveTo::MissingFolder},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp once per test, so each case restarts the program by hand. The
        // first TearDown ends the fixture's own start, and the last SetUp is matched by the
        // fixture's own TearDown.
        TearDown();
        SetUp();
        FillServiceInfo(c.infoComplete);
        // Set after the form is filled, so the case's flags hold whatever the filling did to them.
        Settings().SettingsModified = c.modified;
        Settings().SettingsPending = c.pending;
        dialogs_->askCancels.assign(c.askCancels.begin(), c.askCancels.end());
        dialogs_->asks = c.asks;
        // A new number for each case keeps a save from meeting a file that an earlier case left in
        // the shared folder.
        const QString newFile = QString::fromStdString(folder_ / ("crane" + std::to_string(++run)));
        // With no file queued the save dialog counts as cancelled.
        if (c.saveTo != SaveTo::Nothing) dialogs_->files = {c.saveTo == SaveTo::NewFile ? newFile : unwritable};
        if (c.writeFails) FailWritesFrom(800);
        // Counted as a difference, so that writes sent during startup do not matter.
        const auto writesBefore = SentWithCode(Cmd::WriteSettingsDword).size();
        // QWidget::close() returns false when the window refuses, which is how a Cancel shows
        // here.
        EXPECT_EQ(Main().close(), c.closes);
        EXPECT_EQ(dialogs_->shown, c.shown);
        EXPECT_EQ(SentWithCode(Cmd::WriteSettingsDword).size() - writesBefore, c.writes);
        // A save that did not happen leaves the settings unsaved for the next try.
        if (c.saveTo != SaveTo::NewFile && c.modified) {
            EXPECT_TRUE(Settings().SettingsModified);
        }
        if (c.writeFails) {
            // The recorder took only part of the settings, so they must still count as unsent and
            // be offered again.
            EXPECT_TRUE(Settings().SettingsPending);
        }
    }
}

TEST_F(ClosingTest, ClosingTheMainWindowEndsTheProgramWhateverElseIsOpen) {
    TheForms().Sens_Form->show();
    TheForms().Info_Form->show();
    bool timedOut = false;
    QObject deadline;  // its timer ends with the test, before `timedOut`
    // Queued so that it runs inside exec(); closing earlier would leave no running loop for the
    // program to end.
    QTimer::singleShot(0, &Main(), [this] { Main().close(); });
    // Turns a loop that never ends into a failed check instead of a test run that hangs.
    QTimer::singleShot(5000, &deadline, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(Main().isVisible());
}

TEST_F(ClosingTest, TheHiddenEraseNeedsShiftAltCtrlAndTheRightButton) {
    const auto before = Settings().Bytes();
    // sendEvent delivers the press before it returns, so the questions and the image can be
    // checked on the next line.
    const auto press = [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(20, 20), Main().Panel1->mapToGlobal(QPointF(20, 20)),
                          button, button, modifiers);
        QCoreApplication::sendEvent(Main().Panel1, &event);
    };
    const auto all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
    press(Qt::LeftButton, all);
    // Right button but no Alt; together with the left-button press above, each lacks just one part
    // of the combination.
    press(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(dialogs_->shown.isEmpty());
    dialogs_->asks = {false};
    press(Qt::RightButton, all);
    EXPECT_EQ(dialogs_->shown, QStringList{"AT24WP = $FF. Вы уверены?"});
    EXPECT_EQ(Settings().Bytes(), before);
    dialogs_->asks = {true};
    TOP_Name_Form& names = *TheForms().OP_Name_Form;
    // Opened before the erase, so that its edit has to be refreshed while it is visible.
    names.show();
    const QString nameBefore = names.Edit1->text();
    // The erase changes the program's image only: the count of bytes written to the ports must
    // stay the same.
    const auto sent = ports_->Written().size();
    press(Qt::RightButton, all | Qt::MetaModifier);  // further keys may be down too
    // ASSERT stops at the first wrong byte instead of reporting every one in the image.
    for (auto b : Settings().Bytes()) ASSERT_EQ(b, 0xFF);
    EXPECT_FALSE(Settings().SettingsModified);
    EXPECT_FALSE(Settings().SettingsPending);
    EXPECT_EQ(ports_->Written().size(), sent);
    // An open window shows the erased image.
    EXPECT_NE(names.Edit1->text(), nameBefore);
    // The expected text is decoded from the erased image itself, so the check follows whatever the
    // name field now holds.
    EXPECT_EQ(names.Edit1->text().toStdString(),
              Cp1251ToUtf8(Settings().GetString(SettingsAddr::ChannelName(0), SettingsAddr::ChannelNameMax)));
}

// The closing questions are the program's last word: a calibration window
// whose voltages are out of order holds nothing that those questions did not
// already offer to a file and to the recorder, so it does not keep the
// program from ending, and it asks nothing more.
TEST_F(ClosingTest, ACalibrationWindowThatRefusesToCloseDoesNotHoldTheProgram) {
    // k % 2 gives 0, 1, 0, hence 1, 3, 1 volts: the third point falls back below the second.
    for (int k = 0; k < 3; ++k) Settings().PutReal24(SettingsAddr::Point(SettingsAddr::AnglePointVolts, k), 1.0L + 2 * (k % 2));
    // Both flags are cleared so that the main window has no question of its own, and any entry in
    // the list would come from the calibration window.
    Settings().SettingsModified = Settings().SettingsPending = false;
    TJust_Ugol_Form& angle = *TheForms().Just_Ugol_Form;
    angle.show();
    angle.close();
    ASSERT_TRUE(angle.isVisible()) << "1, 3, 1 is refused";
    // Drops whatever the refused close has shown, so the last check sees only what closing the
    // main window adds.
    dialogs_->shown.clear();
    EXPECT_TRUE(Main().close());
    EXPECT_TRUE(dialogs_->shown.isEmpty());
}

}  // namespace
}  // namespace kbln::test
