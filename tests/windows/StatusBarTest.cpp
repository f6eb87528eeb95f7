// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/StatusLine.cpp, windows/Help.cpp and windows/SettingsFlows.cpp's file dialog
// places and proposed names.
// The main window tells where it stands: the status bar's port, recorder,
// crane, link and the two marks after each kind of change, the title's "*"
// and its lost-link form, the help that opens the guide, and where the file
// dialogs open and what name the save dialog proposes.

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "tests/support/TempFolder.h"
#include "tests/support/AccessibilityEvents.h"
#include "link/Commands.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/Help.h"
#include "windows/Info_.h"
#include "windows/LinkWatch.h"
#include "windows/SettingsFlows.h"
#include "windows/StatusLine.h"

namespace kbln::test {
namespace {

// Year, month, day, hour, minute and second: the 05:31 at the end of the expected messages comes
// from here.
const DateTime kNow{2024, 3, 15, 5, 31, 12};

// Starts each test from a recorder holding the demo crane and with no remembered dialog folder.
// The folder outlives a single program window, so it is forgotten on both sides of a test and
// neither an earlier test nor a later one is affected.
class StatusBarTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ForgetFileDialogFolder();
        // A failed ASSERT inside a helper leaves just that helper. The macro makes it end SetUp
        // too, so that the setup does not carry on without the crane.
        ASSERT_NO_FATAL_FAILURE(RecorderHoldsTheDemoCrane());
    }
    void TearDown() override {
        ForgetFileDialogFolder();
        ProgramFixture::TearDown();
    }

    StatusLine& Status() { return *Main().Status; }
    // The title as the window system gets it, "*" put in.
    QString ShownTitle() { return Main().windowHandle()->title(); }
    // Refreshes before reading, so the marks follow the current flags without waiting for the
    // bar's own update. The file's mark comes first, the recorder's second.
    QStringList Marks() {
        Status().Refresh();
        return {Status().FileMark->text(), Status().RecorderMark->text()};
    }

    TempFolder folder_;
};

TEST_F(StatusBarTest, AfterStartUpItNamesThePortTheRecorderTheCraneAndALinkWithNothingChanged) {
    TheCraneIs("КС-55713", "1234");
    StartAtWork(kNow);
    EXPECT_TRUE(Status().Port->text().startsWith("Порт COM1")) << Status().Port->text().toStdString();
    EXPECT_EQ(Status().Version->text(), "Регистратор 01.03");
    EXPECT_EQ(Status().Crane->text(), "Кран: КС-55713 зав.1234");
    EXPECT_EQ(Status().Connection->text(), StatusLine::LinkUp);
    EXPECT_EQ(Marks(), (QStringList{StatusLine::FileUnchanged, StatusLine::RecorderUnchanged}));
    EXPECT_EQ(ShownTitle(), StatusLine::Caption);
    EXPECT_EQ(Status().Done->accessibleName(), "Установки загружены из регистратора 05:31");
}

// On a netbook's 1024 × 600 screen, with room for a title bar, and with every
// text of the bar shown whole at its longest.
TEST_F(StatusBarTest, TheWindowFitsASmallScreenAndTheBarShowsItsLongestTextsWhole) {
    TheCraneIs("КС-55713-1К-4 на шасси МАЗ-6303", "XVN5571301234567890");
    StartAtWork(kNow);
    EXPECT_LE(Main().width(), 1024);
    // The 30 pixels stand for the title bar, which height() does not include.
    EXPECT_LE(Main().height() + 30, 600);
    // Both flags are set so that the bar is measured with the marks it shows for changed settings.
    Settings().SettingsModified = Settings().SettingsPending = true;
    Status().Port->setText("Порт COM16 (/dev/ttyUSB15)");
    Status().Tell("Данные накопителя записаны в файл КС-55713-1К (Ивановец) зав.12345678 2024-03-15.nkp");
    // This message is too long for the bar, so its middle or front may give way but the time at
    // its end may not. The tooltip keeps the whole text.
    EXPECT_TRUE(Status().Done->text().endsWith(" 05:31")) << "the time stays in sight";
    EXPECT_TRUE(Status().Done->toolTip().contains("2024-03-15.nkp"));
    // New texts alter the size hints, and the layout is redone through posted events. Without this
    // the widths below could be those of the old texts.
    QApplication::processEvents();
    for (QLabel* field : {Status().Port, Status().Version, Status().Crane, Status().Connection, Status().FileMark,
                          Status().RecorderMark, Status().Done}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_GE(field->width(), field->sizeHint().width());
        // The field's right edge is mapped into window coordinates, so a field pushed out past the
        // window's edge fails even when it is wide enough for its text.
        EXPECT_LE(field->mapTo(&Main(), QPoint(field->width(), 0)).x(), Main().width());
    }
    // What a screen reader hears is the whole text, the part given way included.
    EXPECT_EQ(Status().Done->accessibleName(), Status().Done->toolTip());
    EXPECT_TRUE(Status().Crane->accessibleName().endsWith("зав.XVN5571301234567890"));
}

TEST_F(StatusBarTest, EachChangeAndEachTransferThatWorkedShowInTheMarksAndTheWords) {
    StartAtWork(kNow);
    const QString file = QString::fromStdString(folder_ / "crane.krn");
    const QString unsavedTitle = "*" + StatusLine::Caption;
    // The menu item with the file chosen in its dialog, or with its question answered.
    const auto choosingTheFile = [&](QAction* item) {
        // The item is captured by value because the parameter is gone once the outer lambda
        // returns, while the step runs later. The file name lives to the end of the test and can
        // be held by reference.
        return [&, item] {
            dialogs_->files = {file};
            item->trigger();
        };
    };
    const auto answering = [&](QAction* item, bool answer) {
        // The item and the answer are copied for the same reason. The answer is laid ready before
        // the trigger, since the question is asked while the trigger runs.
        return [&, item, answer] {
            dialogs_->asks = {answer};
            item->trigger();
        };
    };
    // The steps build on one another and their order matters. The edit sets both marks, the save
    // clears the file's, the write clears the recorder's, the load sets the recorder's again, and
    // the read swaps the two. The "*" in the title goes with the file's mark alone.
    const struct {
        const char* what;
        std::function<void()> act;
        QStringList marks;
        QString title;
        QString done;  // empty: the last one stays
    } steps[] = {
        {"an edit", [] { Settings().PutReal24(SettingsAddr::LengthPoints, 12.5L); },
         {StatusLine::FileChanged, StatusLine::RecorderChanged}, unsavedTitle, {}},
        {"a save", choosingTheFile(Main().N5),
         {StatusLine::FileUnchanged, StatusLine::RecorderChanged}, StatusLine::Caption,
         "Установки сохранены в файле crane.krn 05:31"},
        {"a write", answering(Main().N4, true),
         {StatusLine::FileUnchanged, StatusLine::RecorderUnchanged}, StatusLine::Caption,
         "Установки записаны в регистратор 05:31"},
        {"a load", choosingTheFile(Main().N3),
         {StatusLine::FileUnchanged, StatusLine::RecorderChanged}, StatusLine::Caption,
         "Установки загружены из файла crane.krn 05:31"},
        {"a read from the recorder", answering(Main().N2, false),  // not saved first
         {StatusLine::FileChanged, StatusLine::RecorderUnchanged}, unsavedTitle,
         "Установки загружены из регистратора 05:31"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Taken before the step, because an edit reports nothing and must leave the last message
        // standing.
        const QString before = Status().Done->text();
        step.act();
        EXPECT_EQ(Marks(), step.marks);
        EXPECT_EQ(ShownTitle(), step.title);
        // Screen readers and the scripts that drive the program know the window by its caption alone.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&Main())->text(QAccessible::Name), StatusLine::Caption);
        EXPECT_EQ(Status().Done->text(), step.done.isEmpty() ? before : step.done);
    }
}

// A screen reader hears each transfer unasked: its caption as it starts, each
// quarter the bar passes on the way, and the status bar's words of its result.
TEST_F(StatusBarTest, EachTransferIsAnnouncedAtItsStartOnItsWayAndAtItsEnd) {
    StartAtWork(kNow);
    const QString krn = QString::fromStdString(folder_ / "crane.krn");
    const QString nkp = QString::fromStdString(folder_ / "storage.nkp");
    const QStringList quarters = {"Выполнено 25 %", "Выполнено 50 %", "Выполнено 75 %"};
    const struct {
        QAction* item;
        QString file;  // chosen in its dialog; empty: its question answered Yes
        QString caption;
        QStringList onTheWay;
        QString result;
    } transfers[] = {
        {Main().N2, {}, "Загрузка установок из регистратора.", quarters, "Установки загружены из регистратора"},
        {Main().N5, krn, "Сохранение установок в файле.", {}, "Установки сохранены в файле crane.krn"},
        // The write reads the area back for the crane's archive, with a caption of its own.
        {Main().N4, {}, "Запись установок в регистратор.", quarters + QStringList{"Проверка записанных установок."} + quarters,
         "Установки записаны в регистратор"},
        {Main().N3, krn, "Загрузка установок из файла.", quarters, "Установки загружены из файла crane.krn"},
        {Main().N8, nkp, "Чтение данных накопителя.", quarters, "Данные накопителя записаны в файл storage.nkp"},
    };
    for (const auto& t : transfers) {
        SCOPED_TRACE(t.caption.toStdString());
        AccessibilityEvents heard;
        if (t.file.isEmpty())
            dialogs_->asks = {true};
        else
            dialogs_->files = {t.file};
        t.item->trigger();
        EXPECT_EQ(heard.Announced(), QStringList{t.caption} + t.onTheWay + QStringList{t.result})
            << heard.Announced().join(" | ").toStdString();
    }
}

TEST_F(StatusBarTest, AFailedWriteKeepsItsBoxAndClaimsNothing) {
    StartAtWork(kNow);
    const QString before = Status().Done->text();  // the start's read
    Settings().PutReal24(SettingsAddr::LengthPoints, 12.5L);
    sim::Fault fifth = sim::Fault::AtAddress(sim::FaultKind::NoReply, 16);  // the write's fifth request
    fifth.code = Cmd::WriteSettingsDword;
    recorder_.Faults().Add(fifth);
    dialogs_->asks = {true};
    Main().N4->trigger();
    EXPECT_TRUE(std::ranges::any_of(dialogs_->shown, [](const QString& box) {
        return box.startsWith(QStringLiteral("Ошибка записи данных в регистратор !"));
    })) << dialogs_->shown.join(" | ").toStdString();
    EXPECT_EQ(Marks(), (QStringList{StatusLine::FileChanged, StatusLine::RecorderChanged}));
    EXPECT_EQ(Status().Done->text(), before);
}

TEST_F(StatusBarTest, ALostLinkLeadsTheTitleWholeAndIsNamedInTheBar) {
    StartAtWork(kNow);
    // The edit comes first so that the "*" and the lost-link words have to share the title, and so
    // that there are marks the lost link could wrongly clear.
    Settings().PutReal24(SettingsAddr::LengthPoints, 12.5L);
    sim::Fault pulled = sim::Fault::Always(sim::FaultKind::HangUp);
    // The fault takes effect after the requests served so far, as when a cable is pulled out
    // during work.
    pulled.after = recorder_.Requests();
    recorder_.Faults().Add(pulled);
    // Nothing is triggered by hand: the program's own periodic requests have to notice the loss.
    ASSERT_TRUE(RunUntil([] { return Link().LinkLost; }));
    Status().Refresh();
    EXPECT_EQ(Status().Connection->text(), StatusLine::LinkDown);
    EXPECT_TRUE(ShownTitle().startsWith("*НЕТ СВЯЗИ")) << ShownTitle().toStdString();
    // The window system adds the application title only to a title that does not end with it.
    EXPECT_TRUE(ShownTitle().endsWith(QGuiApplication::applicationDisplayName())) << ShownTitle().toStdString();
    EXPECT_EQ(Marks(), (QStringList{StatusLine::FileChanged, StatusLine::RecorderChanged}));

    recorder_.Faults().Clear();
    // With the fault removed the link has to come back by itself. Refreshing inside the condition
    // makes the wait depend on the link and not on when the bar next updates.
    ASSERT_TRUE(RunUntil([this] {
        Status().Refresh();
        return Status().Connection->text() == StatusLine::LinkUp;
    }));
    // The unsaved edit has survived the break, so the "*" remains while the lost-link words are
    // gone.
    EXPECT_EQ(ShownTitle(), "*" + StatusLine::Caption);
}

#ifndef _WIN32
// A port registered as COMn is a link to its device: the bar names the device.
TEST(StatusPortDevice, IsTheDeviceBehindTheRegisteredPort) {
    TempFolder ports;
    // The environment is shared by the whole process, so the old value is kept for later tests.
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing, and the restoring below relies on that difference.
    const QByteArray before = qgetenv("KBLN04_PORT_DIR");
    ::setenv("KBLN04_PORT_DIR", ports.Path().c_str(), 1);
    // /dev/null serves as the device because it exists on Unix-like systems without a serial port
    // being fitted.
    std::filesystem::create_symlink("/dev/null", ports.Path() / "COM7");
    EXPECT_EQ(PortDevice(7), "/dev/null");
    if (before.isNull())
        ::unsetenv("KBLN04_PORT_DIR");
    else
        ::setenv("KBLN04_PORT_DIR", before.constData(), 1);
}
#endif

// --- the file dialogs --------------------------------------------------------

class FileDialogPlaceTest : public StatusBarTest {
protected:
    // The home has to be declared before documents_, which is initialised from it: members are
    // initialised in the order of their declaration. Both exist before SetUp runs.
    OwnHome home_;
    const QString documents_ = QString::fromStdString(home_.Documents().string());
};

TEST_F(FileDialogPlaceTest, TheDialogsOpenInTheDocumentsThenWhereTheLastFileWasChosen) {
    StartAtWork(kNow);
    TempFolder elsewhere;
    const QString chosen = QString::fromStdString(elsewhere / "crane.krn");
    dialogs_->files = {chosen};
    Main().N5->trigger();  // saved there
    Main().N3->trigger();  // the open dialog left without a choice
    dialogs_->files = {};
    Main().N8->trigger();
    // The first dialog opens in the documents and the save moves the place to the chosen folder.
    // The open dialog left without a choice does not move it, so the third one starts there too.
    EXPECT_EQ(dialogs_->starts, (QStringList{documents_, QString::fromStdString(elsewhere.Path().string()),
                                              QString::fromStdString(elsewhere.Path().string())}));
    for (const QString& start : dialogs_->starts) EXPECT_FALSE(start.startsWith(ProgramFolder()));
}

TEST_F(FileDialogPlaceTest, TheSaveDialogProposesTheCranesNameWhenTheServiceInformationHasOne) {
    const struct {
        const char* make;
        const char* serial;
        const char* proposed;  // empty: only the folder
    } cases[] = {
        {"КС-55713", "1234", "КС-55713 зав.1234.krn"},
        {"КС-55713", "", "КС-55713.krn"},
        {"", "1234", "зав.1234.krn"},
        {"КС-3577/2", "12:34", "КС-3577_2 зав.12_34.krn"},  // no folder or drive in a name
        {"", "", ""},
    };
    StartAtWork(kNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        TheCraneIs(c.make, c.serial);
        // The program is already running, so the changed name has to be read again before the
        // dialog can propose it.
        TheForms().Info_Form->ReadCraneName();
        // The starts add up over the calls, so they are cleared to leave one entry per case.
        dialogs_->starts.clear();
        Main().N5->trigger();
        // An empty proposal is recognised by its first character being the terminating zero. Then
        // the folder stands alone, without a slash or a bare extension.
        const QString expected = *c.proposed ? documents_ + "/" + QString::fromUtf8(c.proposed) : documents_;
        EXPECT_EQ(dialogs_->starts.join(" | ").toStdString(), expected.toStdString());
    }
}

TEST_F(FileDialogPlaceTest, TheCraneTypedIntoTheServiceInformationNamesTheFileAndTheBar) {
    StartAtWork(kNow);
    TInfo_Form& info = *TheForms().Info_Form;
    Open(info);
    Type(*info.Edit1, "КС-45717");
    Type(*info.Edit2, "77");
    info.close();  // incomplete: told so, and written all the same
    // The bar and the dialog must both take the new name from the window just closed, without a
    // restart of the program.
    Status().Refresh();
    EXPECT_EQ(Status().Crane->text(), "Кран: КС-45717 зав.77");
    Main().N5->trigger();
    EXPECT_EQ(dialogs_->starts.join(" | ").toStdString(), (documents_ + "/КС-45717 зав.77.krn").toStdString());
}

// --- help ----------------------------------------------------------------------

TEST_F(StatusBarTest, HelpOpensTheGuideBesideTheProgram) {
    StartAtWork(kNow);
    Main().N7->trigger();
    // The test's dialogs record the path instead of starting a browser.
    EXPECT_EQ(dialogs_->opened, QStringList{GuidePath()});
    EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    // The path alone would match even if nothing lay there, so the guide itself must exist beside
    // the test program.
    EXPECT_TRUE(QFileInfo(GuidePath()).isFile()) << GuidePath().toStdString();
}

TEST_F(StatusBarTest, WithoutTheGuideHelpApologisesAndWithoutABrowserItSaysWhereTheGuideLies) {
    // The temporary folder has no help directory, so the path leads nowhere: the apology must
    // appear and no attempt at opening may be made.
    ShowHelp(QString::fromStdString(folder_ / "help/calibration.html"));
    EXPECT_EQ(dialogs_->shown, QStringList{"Приносим извинения, файл справки еще не готов."});
    EXPECT_TRUE(dialogs_->opened.isEmpty());

    dialogs_->shown.clear();
    // Now the guide exists but opening it fails. The attempt is still recorded, and the message
    // has to end with the path so that the user can open the page by hand.
    dialogs_->documentsOpen = false;
    ShowHelp(GuidePath());
    EXPECT_EQ(dialogs_->opened, QStringList{GuidePath()});
    ASSERT_EQ(dialogs_->shown.size(), 1);
    EXPECT_TRUE(dialogs_->shown[0].endsWith(GuidePath())) << dialogs_->shown[0].toStdString();
}

TEST(InstalledGuide, IsFoundBesideTheProgramElseInTheDataFolder) {
    TempFolder prefix;
    std::filesystem::create_directories(prefix.Path() / "bin");
    const QString bin = QString::fromStdString(prefix / "bin");
    // Neither place holds a guide yet, and the data folder's path is returned all the same. A
    // result from GuidePathFor is therefore no proof that the file exists.
    EXPECT_EQ(GuidePathFor(bin), QString::fromStdString(prefix / "share/kbln04/help/calibration.html"));
    std::filesystem::create_directories(prefix.Path() / "bin/help");
    // Once the page lies beside the program it comes first. An empty file is enough, as the choice
    // depends on its presence.
    QFile(bin + "/help/calibration.html").open(QIODevice::WriteOnly);
    EXPECT_EQ(GuidePathFor(bin), bin + "/help/calibration.html");
}

// The page the build makes: every picture it shows lies beside it, and every
// link inside it leads to a heading.
TEST(InstalledGuide, ShowsEveryPictureAndEveryLinkLeadsSomewhere) {
    QFile page(GuidePath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << GuidePath().toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains("<html lang=\"ru\">"));
    int pictures = 0;
    for (const auto& m : QRegularExpression("<img [^>]*src=\"([^\"]+)\"").globalMatch(html)) {
        ++pictures;
        // The picture's path is resolved against the page's folder, as a browser does it, and not
        // against the directory the test was started from.
        EXPECT_TRUE(QFileInfo(QFileInfo(GuidePath()).dir().filePath(m.captured(1))).isFile())
            << m.captured(1).toStdString();
    }
    // If the pattern matched nothing, the loop would pass without a single check. The lower bound
    // rules that out.
    EXPECT_GE(pictures, 20);
    QStringList ids;
    // The ids of the whole page are gathered before the links are checked, since a table of
    // contents points forward to headings further down.
    for (const auto& m : QRegularExpression("id=\"([^\"]+)\"").globalMatch(html)) ids << m.captured(1);
    // The pattern takes just links that begin with "#", those within the page. Links to other
    // places are not followed.
    for (const auto& m : QRegularExpression("href=\"#([^\"]+)\"").globalMatch(html))
        EXPECT_TRUE(ids.contains(m.captured(1))) << m.captured(1).toStdString();
}

}  // namespace
}  // namespace kbln::test
