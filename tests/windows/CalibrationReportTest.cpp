// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/CalibrationReport.cpp as windows/Unit1.cpp's "Файл" menu starts it, told
// through windows/StatusLine.cpp, after windows/SettingsFlows.cpp's storage readout.
// "Файл" → "Отчёт о юстировке…": the page of kbln04ctl report made of the
// program's image (and of the storage read in this run), where the save
// dialog was pointed, told in the status bar and shown in the browser; a
// cancelled dialog or a failed write leaves nothing behind and opens nothing.

#include <QAccessible>
#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "report/ReportPage.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/CalibrationReport.h"
#include "windows/Info_.h"
#include "windows/StatusLine.h"

namespace kbln::test {
namespace {

// The tests trigger the menu action N9 with scripted dialog answers and compare the written file,
// byte for byte, with a page built directly by report::ReportPage. The dialogs_ object supplies
// the chosen files and the yes or no answers, and logs what was shown, opened and proposed. The
// program is started with this same time, which ImageInput also puts in the page, so the two can
// match. A remembered storage readout outlives a single report, so it is forgotten around each
// test.
const DateTime kNow{2024, 3, 15, 5, 31, 12};
// The dialog log writes a save dialog as this prefix followed by its file filter, so the log also
// tells which dialog came up.
const QString kReportDialog = QStringLiteral("save: Страницы HTML|*.html");
const QString kDumpDialog = QStringLiteral("save: Файлы данных накопителя|*.nkp");
// Requests sent with this code are counted before and after a report, to show that making one
// sends none.
constexpr int kReadStorageCode = 7;

// Binary mode keeps the bytes as written, which the length and page comparisons need. A file that
// cannot be opened reads as an empty string.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Where two pages part, so that a failure does not print two whole pages.
std::string FirstDifference(const std::string& page, const std::string& expected) {
    if (page == expected) return {};
    // The search stops at the end of the shorter text, so if one page is the beginning of the
    // other, this is the shorter one's length.
    const auto at = static_cast<std::size_t>(
        std::mismatch(page.begin(), page.end(), expected.begin(), expected.end()).first - page.begin());
    // Starts 80 bytes ahead of the difference: 300 gives 220, while 50 gives 0, as the unsigned
    // subtraction would wrap. The start never passes the end of either text, so both substr calls
    // below stay in range.
    const std::size_t from = at < 80 ? 0 : at - 80;
    return "at byte " + std::to_string(at) + ":\n  written:  " + page.substr(from, 200) +
           "\n  expected: " + expected.substr(from, 200);
}

class CalibrationReportTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ForgetStorageRead();
        ForgetFileDialogFolder();
        // A fatal failure inside the helper ends only the helper; this wrapper ends SetUp as well.
        ASSERT_NO_FATAL_FAILURE(RecorderHoldsTheDemoCrane());
        TheCraneIs("КС-55713", "1234");
        // The owner is put only in the recorder's storage, not in the settings image. Finding it
        // in a page therefore proves that a storage readout went in.
        StoreString(StorageAddr::ServiceCraneOwner, "ООО Подъём");
    }
    void TearDown() override {
        ForgetFileDialogFolder();
        ForgetStorageRead();
        ProgramFixture::TearDown();
    }

    // An edit the recorder does not have yet: the report tells the image.
    static void EditTheImage() {
        // The image keeps its text in code page 1251, while the page is searched for the same
        // words in UTF-8.
        Settings().PutString(SettingsAddr::CapacityText, Utf8ToCp1251("Стрела 9.7-21.7 м, противовес 4.7 т"),
                             SettingsAddr::CapacityTextMax);
    }

    // The page kbln04ctl report gives for the program's image, made now.
    static report::ReportInput ImageInput() {
        // Describes the image as it stands at the call, so a test edits the image first. The dump
        // stays empty here; the test that reads the storage adds it.
        report::ReportInput input;
        input.settingsName = ProgramSettingsName;
        input.settings = Settings();
        input.settingsLength = SettingsAddr::FileBytes;
        // This hint is part of the compared page, so it has to equal the program's own wording
        // exactly.
        input.howToAddADump = "прочитайте данные накопителя в файл (меню «Файл») перед отчётом";
        input.made = kNow;
        return input;
    }

    void MakeReport(const std::filesystem::path& chosen) {
        // Replaces any answers left over, so the next file dialog gets this path.
        dialogs_->files = {QString::fromStdString(chosen.string())};
        Main().N9->trigger();
    }
    QString DoneWords() { return Main().Status->Done->text(); }

    TempFolder folder_;
    OwnHome home_;  // the dialogs open in its documents
    // Has to stand after home_: members are initialised in the order of declaration, and this one
    // calls home_.
    const std::filesystem::path documents_ = home_.Documents();
};

TEST_F(CalibrationReportTest, TheFileMenuOffersItAfterTheStorageReadout) {
    EXPECT_EQ(Main().N9->objectName(), "N9");
    EXPECT_EQ(Main().N9->text(), "&Отчёт о юстировке…");
    // A screen reader hears the item by its text, without the ampersand.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(Main().N1);
    ASSERT_NE(menu, nullptr);
    QStringList heard;
    for (int i = 0; i < menu->childCount(); ++i) heard << menu->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(heard.contains("Отчёт о юстировке…")) << heard.join(" | ").toStdString();
    const QList<QAction*> items = Main().N1->actions();
    // indexOf gives -1 for an action that is not in the menu, so this fails too if N9 is missing.
    EXPECT_GT(items.indexOf(Main().N9), items.indexOf(Main().N8));
    StartAtWork(kNow);
    EXPECT_TRUE(Main().N1->isEnabled() && Main().N9->isEnabled());
}

TEST_F(CalibrationReportTest, TheChosenFileHoldsThePageOfTheImageAndIsToldAndOpened) {
    StartAtWork(kNow);
    EditTheImage();
    // Counted after the start, whose own requests must not be taken for the report's.
    const std::size_t storageReads = SentWithCode(kReadStorageCode).size();
    // The name is chosen without an extension; the file is expected as crane.html.
    MakeReport(folder_.Path() / "crane");

    const std::filesystem::path written = folder_.Path() / "crane.html";
    const std::string page = FileText(written);
    const std::string expected = report::ReportPage(ImageInput());
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both pages in full on a failure.
    EXPECT_TRUE(page == expected) << FirstDifference(page, expected);
    EXPECT_NE(page.find("Стрела 9.7-21.7 м"), std::string::npos) << "the edit not yet written is in it";
    EXPECT_EQ(page.find("Подъём"), std::string::npos) << "no storage read in this run, none in the report";
    EXPECT_EQ(page.find("--dump"), std::string::npos) << "the window's way to a dump, not the command line's";
    EXPECT_EQ(SentWithCode(kReadStorageCode).size(), storageReads) << "the recorder is not read for it";
    EXPECT_EQ(dialogs_->shown, QStringList{kReportDialog});
    EXPECT_TRUE(DoneWords().startsWith("Отчёт о юстировке записан в файл crane.html ")) << DoneWords().toStdString();
    EXPECT_EQ(dialogs_->opened, QStringList{QString::fromStdString(written.string())});
}

TEST_F(CalibrationReportTest, WithoutABrowserItSaysWhereTheReportLies) {
    StartAtWork(kNow);
    // Opening is still attempted and logged, but reports failure. A second box then has to end
    // with the full path.
    dialogs_->documentsOpen = false;
    MakeReport(folder_.Path() / "crane.html");
    const QString written = QString::fromStdString((folder_.Path() / "crane.html").string());
    EXPECT_EQ(dialogs_->opened, QStringList{written});
    ASSERT_EQ(dialogs_->shown.size(), 2) << dialogs_->shown.join(" | ").toStdString();
    EXPECT_TRUE(dialogs_->shown[1].endsWith(written)) << dialogs_->shown[1].toStdString();
    EXPECT_TRUE(QFileInfo(written).isFile());
}

TEST_F(CalibrationReportTest, TheDialogOpensInTheDocumentsWithTheCranesReportProposed) {
    // The cases cover a make with a serial number, a make without one, where the slash becomes an
    // underscore because it cannot stand in a file name, and no make at all, which falls back to a
    // general name.
    const struct {
        const char* make;
        const char* serial;
        const char* proposed;
    } cases[] = {
        {"КС-55713", "1234", "КС-55713 зав.1234 отчёт.html"},
        {"КС-3577/2", "", "КС-3577_2 отчёт.html"},
        {"", "", "Отчёт о юстировке.html"},
    };
    StartAtWork(kNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        TheCraneIs(c.make, c.serial);
        // The crane's name is read again after each change, so that the proposal is made from the
        // new one.
        TheForms().Info_Form->ReadCraneName();
        dialogs_->starts.clear();
        // No file is queued, so the dialog counts as left: only the proposed path is recorded.
        Main().N9->trigger();
        EXPECT_EQ(dialogs_->starts.join(" | ").toStdString(), (documents_ / c.proposed).string());
    }
}

TEST_F(CalibrationReportTest, LeavingTheDialogOrKeepingAFileWritesAndOpensNothing) {
    const std::filesystem::path kept = folder_.Path() / "old.html";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // dialog is answered.
    std::ofstream(kept) << "kept";
    const struct {
        const char* name;
        QStringList files;
        QStringList shown;
    } cases[] = {
        {"dialog left", {}, {kReportDialog}},
        {"no to replacing", {QString::fromStdString(kept.string())},
         {kReportDialog, "Такой файл существует ! Заменить ?"}},
    };
    StartAtWork(kNow);
    const QString before = DoneWords();  // the start's read
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_->shown.clear();
        // No answer is queued for the question about replacing, and the outcome expected is that
        // of a refusal.
        dialogs_->files = {c.files.begin(), c.files.end()};
        Main().N9->trigger();
        EXPECT_EQ(dialogs_->shown, c.shown);
        EXPECT_TRUE(dialogs_->opened.isEmpty());
        EXPECT_EQ(DoneWords(), before);
        EXPECT_TRUE(std::filesystem::is_empty(documents_));
        EXPECT_EQ(FileText(kept), "kept");
        // Only old.html may be in the folder, so a partly written or temporary file would be
        // noticed as well.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1);
    }
}

TEST_F(CalibrationReportTest, AWriteThatFailsIsToldInABoxAndOpensNothing) {
    // Two ways to make the write fail: a parent that is a file cannot hold crane.html, and a
    // folder named folder.html cannot be overwritten as a file, even after the user agrees.
    std::ofstream(folder_.Path() / "plain") << "a file, not a folder";
    std::filesystem::create_directory(folder_.Path() / "folder.html");
    const struct {
        const char* name;
        std::filesystem::path chosen;
        std::deque<bool> asks;
    } cases[] = {
        {"the parent is a file", folder_.Path() / "plain" / "crane.html", {}},
        {"a folder of that name, replacing agreed", folder_.Path() / "folder.html", {true}},
    };
    StartAtWork(kNow);
    const QString before = DoneWords();  // the start's read
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_->shown.clear();
        dialogs_->asks = c.asks;
        MakeReport(c.chosen);
        // The save dialog and the failure box make two entries, and each answered question adds
        // one: 2 for the first case, 3 for the second.
        ASSERT_EQ(dialogs_->shown.size(), 2 + static_cast<qsizetype>(c.asks.size()))
            << dialogs_->shown.join(" | ").toStdString();
        EXPECT_EQ(dialogs_->shown.front(), kReportDialog);
        EXPECT_TRUE(dialogs_->shown.back().contains(QString::fromStdString(c.chosen.filename().string())))
            << dialogs_->shown.back().toStdString();
        EXPECT_TRUE(dialogs_->opened.isEmpty());
        EXPECT_EQ(DoneWords(), before);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_.Path() / "folder.html"));
    // The two entries are the plain file and the folder made above, so the failed writes left
    // nothing beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 2);
}

// A dump that reads back at another length than the storage's is no readout
// of it: the report goes without it, as when no storage was read.
TEST_F(CalibrationReportTest, ADumpOfAnotherLengthThanTheStoragesStaysOutOfTheReport) {
    StartAtWork(kNow);
    // Built once, without a dump: the image does not change in the loop, and each of the wrong
    // lengths must give this same page.
    const std::string expected = report::ReportPage(ImageInput());
    // One byte short, one byte long and empty: the nearest misses on both sides, and a file with
    // nothing in it.
    for (const std::size_t length :
         {std::size_t{StorageAddr::StorageSize} - 1, std::size_t{StorageAddr::StorageSize} + 1, std::size_t{0}}) {
        SCOPED_TRACE(length);
        ForgetStorageRead();
        const std::filesystem::path dump = folder_.Path() / ("storage" + std::to_string(length) + ".nkp");
        std::ofstream(dump, std::ios::binary) << std::string(length, '\x5A');
        KeepStorageRead(QString::fromStdString(dump.string()));
        // A new name each time, so that no question about replacing comes up.
        const std::filesystem::path chosen = folder_.Path() / ("crane" + std::to_string(length) + ".html");
        MakeReport(chosen);
        const std::string page = FileText(chosen);
        EXPECT_TRUE(page == expected) << FirstDifference(page, expected);
    }
}

TEST_F(CalibrationReportTest, AStorageReadInThisRunBringsItsServiceInformationAndRegistration) {
    StartAtWork(kNow);
    dialogs_->files = {QString::fromStdString(folder_ / "storage")};
    Main().N8->trigger();
    ASSERT_EQ(dialogs_->shown, QStringList{kDumpDialog});
    const std::string dump = FileText(folder_.Path() / "storage.nkp");
    // The full length matters: a dump of another length would be left out of the report, and the
    // comparison below would test nothing of it.
    ASSERT_EQ(dump.size(), StorageAddr::StorageSize);
    // The recorder changes after the readout: the report holds what was read.
    StoreString(StorageAddr::ServiceCraneOwner, "ООО Другой");
    dialogs_->shown.clear();
    // Counted after the readout through N8, so that only a second reading would raise the number.
    const std::size_t storageReads = SentWithCode(kReadStorageCode).size();
    MakeReport(folder_.Path() / "crane.html");

    report::ReportInput input = ImageInput();
    // The page names the dump by its file name alone, without the folder.
    input.dumpName = "storage.nkp";
    input.dump.assign(dump.begin(), dump.end());
    const std::string page = FileText(folder_.Path() / "crane.html");
    const std::string expected = report::ReportPage(input);
    EXPECT_TRUE(page == expected) << FirstDifference(page, expected);
    EXPECT_NE(page.find("ООО Подъём"), std::string::npos);
    EXPECT_NE(page.find("КС-55713"), std::string::npos);
    EXPECT_EQ(SentWithCode(kReadStorageCode).size(), storageReads) << "the recorder is not read anew";
    EXPECT_EQ(dialogs_->shown, QStringList{kReportDialog});
    EXPECT_EQ(dialogs_->opened.size(), 1);
}

}  // namespace
}  // namespace kbln::test
