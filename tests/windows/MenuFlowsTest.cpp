// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/SettingsFlows.cpp from windows/Unit1.cpp's menu, windows/Progress_.cpp,
// windows/Forms.cpp's ShowNewImage, windows/Dialogs.cpp's production boxes and windows/Translations.cpp.
// The main window's "Файл" menu: the settings between the recorder, the image
// and the settings file, and the storage readout into a dump file.

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <sys/stat.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "link/ClockRecord.h"
#include "link/Commands.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "windows/Geometry_.h"
#include "windows/Gidro_.h"
#include "windows/Just_Azimut_.h"
#include "windows/OP_Name_.h"
#include "windows/Progress_.h"
#include "windows/Sensor_.h"
#include "windows/SettingsFlows.h"
#include "windows/Translations.h"
#include "windows/Ves_.h"
#include "windows/Vylet_.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/ProgramFixture.h"

namespace kbln::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The in-process ports with a pause before every write, as a slower line
// would have, so that the timers come due while a transfer runs.
class PacedPorts final : public SerialPort {
public:
    // Takes ownership of the simulated ports. A test that still wants to attach recorders or look
    // at the sent bytes must keep a raw pointer from before the move, as MenuFlowsTest::SetUp
    // does.
    explicit PacedPorts(std::unique_ptr<sim::SimulatedPorts> inner) : inner_(std::move(inner)) {}
    // Milliseconds to sleep before a write, 0 for none. Only Write looks at it, so a test can
    // raise it for one transfer and put it back afterwards.
    int pauseMs = 0;

    bool Open(int number, int baud, const ReadTimeouts& timeouts) override {
        return inner_->Open(number, baud, timeouts);
    }
    void Close() override { inner_->Close(); }
    bool IsOpen() const override { return inner_->IsOpen(); }
    void Purge() override { inner_->Purge(); }
    void SetModemLines(bool dtr, bool rts) override { inner_->SetModemLines(dtr, rts); }
    bool Read(std::uint8_t* buffer, std::size_t count) override { return inner_->Read(buffer, count); }
    bool Write(const std::uint8_t* buffer, std::size_t count) override {
        // The wait comes before the bytes go on, so a frame appears in the simulated ports' record
        // only after its pause. Reads are passed through without one.
        if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        return inner_->Write(buffer, count);
    }

private:
    std::unique_ptr<sim::SimulatedPorts> inner_;
};

// The PC clock stands still at this moment during these tests, so a stamp that the program writes
// can be compared byte for byte with one encoded from the same value.
const DateTime kNow{2024, 3, 15, 10, 20, 30};
// Dialog records carry the kind of dialog, then its filter. Comparing the whole list of records
// therefore checks which dialogs came up, in which order, and that nothing else was shown.
const QString kSettingsDialog = QStringLiteral("save: Файлы параметров крана|*.krn");
const QString kOpenDialog = QStringLiteral("open: Файлы параметров крана|*.krn");
const QString kDumpDialog = QStringLiteral("save: Файлы данных накопителя|*.nkp");
const QString kAskSave = QStringLiteral("Сохранить в файле установки крана?");
const QString kAskWrite = QStringLiteral("Вы уверены в правильности установок ?");
const QString kReplace = QStringLiteral("Такой файл существует ! Заменить ?");

// A path, not a narrow string: Windows reads a narrow name in its ANSI code
// page, where a Cyrillic name in UTF-8 is another name.
Bytes FileBytes(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty vector and no error, so a missing file shows up
    // as a failed comparison in the caller.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // The stream is a temporary: it truncates an older file, and closes at the end of this
    // statement, so the bytes are on disk before the program is asked to read them. A failed write
    // is not reported here.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}
// Test bytes that tell position and seed apart. With seed 5 they run 5, 18, 31, and at index 19
// wrap to (247 + 5) % 251 = 1. The sequence repeats only every 251 bytes, so data shifted by a
// block of 4 or 8 does not match. Two seeds below 251 differ at every index, so an old byte cannot
// pass for a new one.
Bytes Pattern(std::size_t size, int seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 13 + seed) % 251);
    return b;
}
// The name as a dialog gives it, in UTF-16.
QString NameOf(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }
// Compares the half-open range from..to at the same offsets in both vectors. Neither length is
// checked: both must hold at least `to` bytes.
bool SameBytes(const Bytes& a, std::size_t from, std::size_t to, const Bytes& b) {
    return std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
}

// Starts the program against a simulated recorder on COM1 before a test body runs, so the tests
// begin with a finished start-up and an empty dialog record. The raw pointers ports_ and paced_ do
// not own anything; they hold good only while the ports installed in SetUp stay installed.
class MenuFlowsTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        auto inner = std::make_unique<sim::SimulatedPorts>();
        // Must be taken before the move below, after which `inner` is null. It replaces the
        // pointer the base fixture had set.
        ports_ = inner.get();
        auto paced = std::make_unique<PacedPorts>(std::move(inner));
        paced_ = paced.get();
        InstallSerialPort(std::move(paced));
        // Comes before StartProgram, so the start-up already sees the fixed time.
        InstallPcClock([] { return kNow; });
        ports_->Attach(1, &recorder_);
        // A failed ASSERT only leaves this function. A derived SetUp has to look at
        // HasFatalFailure before it goes on.
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(StartedUp()) << dialogs_->shown.join(" | ").toStdString();
        // What the start-up showed and sounded is dropped, so a test can compare the complete list
        // and count with its own expectations.
        dialogs_->shown.clear();
        dialogs_->beeps = 0;
    }
    // Several tests call TearDown and SetUp themselves to get a fresh program for a case, and the
    // framework calls TearDown once more at the end. The pair must therefore stay repeatable. The
    // temporary folder is a member and outlives such a restart, together with the files in it.
    void TearDown() override {
        InstallPcClock(nullptr);
        ProgramFixture::TearDown();
    }

    // The number of frames sent so far; the frames (and those of one code) sent after that.
    std::size_t Mark() const { return ports_->Written().size() / FrameSize; }
    // Narrows FramesSince to one command code and keeps the sending order, so back() is the last
    // request of that kind.
    std::vector<Request> SentSince(std::size_t mark, int code) const {
        std::vector<Request> found;
        for (const auto& [index, r] : FramesSince(mark))
            if (r.command == code) found.push_back(r);
        return found;
    }
    // Cuts the recorded byte stream into frames from number `mark` on and pairs each with its
    // number counted from the first frame ever sent, not from the mark. With mark 10 and 12 frames
    // sent, the result holds 10 and 11. This relies on the record consisting of whole frames of
    // FrameSize bytes.
    std::vector<std::pair<std::size_t, Request>> FramesSince(std::size_t mark) const {
        std::vector<std::pair<std::size_t, Request>> frames;
        const auto& bytes = ports_->Written();
        // The bound is on the end of frame k, so an incomplete tail is left out and a mark at the
        // end of the record gives an empty result.
        for (std::size_t k = mark; (k + 1) * FrameSize <= bytes.size(); ++k) {
            LinkFrame f;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(k * FrameSize), FrameSize, f.begin());
            frames.emplace_back(k, ParseRequest(f));
        }
        return frames;
    }
    // Makes the recorder fail one kind of request at one address. The command code is set as well
    // because settings, RAM and storage are addressed by numbers that can coincide.
    void FailAt(int code, std::uint16_t address) {
        sim::Fault fault = sim::Fault::AtAddress(sim::FaultKind::Silent, address);
        fault.code = code;
        recorder_.Faults().Add(fault);
    }

    // Returns a copy, so a `before` taken from it stays as it was while the program changes the
    // image.
    Bytes Image() const {
        const auto& image = Settings().Bytes();
        return Bytes(image.begin(), image.end());
    }
    // The simulator's own memory by reference: a test changes it behind the program's back, and no
    // request appears in the sent frames.
    Bytes& RecorderSettings() { return recorder_.Memory().settings; }
    Bytes& Storage() { return recorder_.Memory().storage; }

    PacedPorts* paced_ = nullptr;
    TempFolder folder_;
};

// --- Загрузить установки из регистратора --------------------------------------

TEST_F(MenuFlowsTest, TheReadAsksAboutUnsavedSettingsFirstThenTakesTheRecordersArea) {
    // The question depends on either flag: unsaved in a file (modified) or not yet in the recorder
    // (pending). `asks` holds the answers to be given in order, and `savesFirst` says whether a
    // Yes leads on to the save dialog.
    const struct {
        const char* name;
        bool modified, pending;
        std::deque<bool> asks;
        bool savesFirst;
    } cases[] = {
        {"nothing unsaved: no question", false, false, {}, false},
        {"unsaved, No: read at once", true, false, {false}, false},
        {"unsaved, Yes: the old image goes to a file first", true, false, {true}, true},
        {"unsent, Yes: the old image goes to a file first", false, true, {true}, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The read replaces the image and the flags, so a case cannot build on the one before it.
        TearDown();
        SetUp();
        const Bytes before = Image();
        RecorderSettings() = Pattern(RecorderSettings().size(), 5);
        Settings().SettingsModified = c.modified;
        Settings().SettingsPending = c.pending;
        dialogs_->asks = c.asks;
        // A new name for each case, as the folder survives the restart. With one shared name the
        // fourth case would meet the file saved by the third and get a question about replacing
        // it.
        const std::string file = folder_ / ("before" + std::to_string(++run));
        // Set for the cases without a save as well; a dialog that came up there against
        // expectation would be seen in the record of shown dialogs.
        dialogs_->files = {QString::fromStdString(file)};
        const std::size_t mark = Mark();
        Main().N2->trigger();

        const bool asked = c.modified || c.pending;
        QStringList shown;
        if (asked) shown << kAskSave;
        if (c.savesFirst) shown << kSettingsDialog;
        EXPECT_EQ(dialogs_->shown, shown);
        if (c.savesFirst) {
            // A settings file holds the first 4938 bytes of the image, and these are the ones from
            // before the read: the save is finished before the recorder's bytes come in.
            EXPECT_EQ(FileBytes(file + ".krn"), Bytes(before.begin(), before.begin() + 4938));
        }
        // A request brings 8 bytes, and 618 * 8 = 4944. The image is 4946 bytes long, so its last
        // two bytes are not read and keep their old values, as checked below.
        EXPECT_EQ(SentSince(mark, Cmd::ReadSettings).size(), 618u);
        const Bytes image = Image();
        EXPECT_TRUE(SameBytes(image, 0, 4944, RecorderSettings()));
        EXPECT_TRUE(SameBytes(image, 4944, 4946, before));
        // After a read the image equals the recorder's area but lies in no file: modified is up
        // and pending is down.
        EXPECT_TRUE(Settings().SettingsModified);
        EXPECT_FALSE(Settings().SettingsPending);
    }
}

// One field of a window that stays open over a new image, and the number the
// new image holds there.
struct OpenEdit {
    // Names the field in failure messages, and is also the key by which ExpectTheNewImageShown
    // finds the windows that should have closed.
    const char* what;
    QWidget* (*window)();
    TSpinExtEdit* (*edit)();
    std::uint16_t address;
    long double value;
};
// The window and the edit are given as functions, since this table is built before a test has
// started the program; the forms are looked up when a check needs them. The values differ from one
// another, so an edit filled from another entry's address would be noticed.
const OpenEdit kOpenEdits[] = {
    {"geometry A", []() -> QWidget* { return TheForms().Geometry_Form; }, [] { return TheForms().Geometry_Form->A; },
     SettingsAddr::BoomMountA, 3.21L},
    {"sensors' tolerance", []() -> QWidget* { return TheForms().Sens_Form; },
     [] { return TheForms().Sens_Form->SpinExtEdit1; }, SettingsAddr::SensorTolerances, 0.45L},
    {"cylinder's ratio", []() -> QWidget* { return TheForms().Gidro_Form; },
     [] { return TheForms().Gidro_Form->SpinExtEdit19; }, SettingsAddr::RodRatio, 0.55L},
    {"azimuth's first voltage", []() -> QWidget* { return TheForms().Just_Azimut_Form; },
     [] { return TheForms().Just_Azimut_Form->X1; }, SettingsAddr::AzimuthPointVolts, 1.23L},
    {"weight's first offset", []() -> QWidget* { return TheForms().Ves_Form; },
     [] { return TheForms().Ves_Form->S_min_min; }, SettingsAddr::LoadOffsets(0, 0), 0.77L},
    {"radius' first deflection", []() -> QWidget* { return TheForms().Vylet_Form; },
     [] { return TheForms().Vylet_Form->y1; }, SettingsAddr::DeflectionAngles, 0.35L},
};
// In UTF-8 these four letters take 8 bytes, while the image keeps them in code page 1251 with one
// byte each. Hence the conversion in NewImage and fromUtf8 where the window's text is compared.
const char kNewChannelName[] = "ТЕСТ";

// The image with every field of the table and the first channel name new, and
// the rod compensation on, without which the cylinder's window shows no ratio.
Bytes NewImage(const Bytes& from) {
    // Works on an image of its own, so the program's settings stay untouched until the test brings
    // the result in through the recorder or a file. `from` must not be longer than the image, as
    // the copy below has no bound of its own.
    SettingsImage image;
    std::copy(from.begin(), from.end(), image.Bytes().begin());
    for (const OpenEdit& e : kOpenEdits) image.PutReal24(e.address, e.value);
    image.PutByte(SettingsAddr::RodCompensation, 1);
    image.PutString(SettingsAddr::ChannelName(0), Utf8ToCp1251(kNewChannelName), SettingsAddr::ChannelNameMax);
    return Bytes(image.Bytes().begin(), image.Bytes().end());
}

// The windows left open show the new image, not the one they were opened on.
void ExpectTheNewImageShown(std::initializer_list<std::string_view> closed) {
    // `closed` lists the `what` texts of windows expected to be hidden; their fields are not
    // compared. The others must be visible and show the new number.
    for (const OpenEdit& e : kOpenEdits) {
        SCOPED_TRACE(e.what);
        // The match is by spelling: a name that is not in the table would silently leave its
        // window in the group expected to stay open.
        const bool closes = std::ranges::find(closed, std::string_view(e.what)) != closed.end();
        EXPECT_EQ(e.window()->isVisible(), !closes);
        if (!closes) {
            // Numbers such as 3.21 have no exact binary form and pass through the image's storage
            // format, so they are compared within 0.0001.
            EXPECT_NEAR(static_cast<double>(e.edit()->Value()), static_cast<double>(e.value), 1e-4);
        }
    }
    EXPECT_EQ(TheForms().OP_Name_Form->Edit1->text(), QString::fromUtf8(kNewChannelName));
}

class OpenWindowsTest : public MenuFlowsTest {
protected:
    // The windows are opened on the old image, before a test brings in the new one. The flags are
    // cleared last, because with either of them up the read would first ask about saving, and the
    // test expects no question.
    void OpenAll() {
        for (const OpenEdit& e : kOpenEdits) e.window()->show();
        TheForms().OP_Name_Form->show();
        ClearFlags();
    }
};

TEST_F(OpenWindowsTest, TheRecordersAreaShowsInEveryOpenWindow) {
    OpenAll();
    RecorderSettings() = NewImage(Image());
    Main().N2->trigger();
    EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    ExpectTheNewImageShown({});
}

TEST_F(OpenWindowsTest, AFileShowsInTheWindowsThatStayOpen) {
    OpenAll();
    const std::string file = folder_ / "new.krn";
    const Bytes image = NewImage(Image());
    // Cut to 4938 bytes, the length of a saved settings file; the whole image would bring up the
    // question about the file's length.
    WriteBytes(file, Bytes(image.begin(), image.begin() + 4938));
    dialogs_->files = {QString::fromStdString(file)};
    Main().N3->trigger();
    EXPECT_EQ(dialogs_->shown, QStringList{kOpenDialog});
    // The setup windows, length and angle close as the load has them.
    ExpectTheNewImageShown({"geometry A", "sensors' tolerance", "cylinder's ratio"});
    // The reverse of a read from the recorder: the image now equals a file, and the recorder has
    // yet to get it.
    EXPECT_TRUE(Settings().SettingsPending);
    EXPECT_FALSE(Settings().SettingsModified);
}

// Asked to save the old image first, the engineer gets no file: the image is
// not overwritten by the recorder's area.
TEST_F(MenuFlowsTest, TheReadWaitsForTheSaveItWasAskedFor) {
    // Both ways in which a promised save does not happen. Both must stop the read before its first
    // request, otherwise the only copy of the unsaved settings would be lost.
    const struct {
        const char* name;
        bool existing;  // a file of that name is there, and the engineer keeps it
        QStringList shown;
    } cases[] = {
        {"save dialog cancelled", false, {kAskSave, kSettingsDialog}},
        {"existing file kept", true, {kAskSave, kSettingsDialog, kReplace}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_->shown.clear();
        dialogs_->beeps = 0;
        const std::string file = folder_ / "kept.krn";
        if (c.existing) WriteBytes(file, {1, 2, 3});
        // A null name stands for a cancelled dialog.
        dialogs_->files = {c.existing ? QString::fromStdString(file) : QString()};
        // Yes to saving, then No to replacing the file. When the dialog is cancelled the second
        // answer is left over, which does no harm as the queue is set anew for each case.
        dialogs_->asks = {true, false};
        // Makes the recorder's area differ from the image, so a read that went ahead would show in
        // the comparison with `before`.
        RecorderSettings() = Pattern(RecorderSettings().size(), 6);
        Settings().SettingsModified = true;
        Settings().SettingsPending = false;
        const Bytes before = Image();
        const std::size_t mark = Mark();
        Main().N2->trigger();

        EXPECT_EQ(dialogs_->shown, c.shown);
        EXPECT_TRUE(SentSince(mark, Cmd::ReadSettings).empty());
        EXPECT_EQ(Image(), before);
        EXPECT_TRUE(Settings().SettingsModified);
        EXPECT_FALSE(Settings().SettingsPending);
        EXPECT_EQ(dialogs_->beeps, 0);
    }
}

// The read goes into the image block by block: 100 requests of 8 bytes succeed and fill 0..799,
// and the one at 800 fails. The image is then part new and part old, equal neither to the
// recorder's area nor to a file, so both flags must be up.
TEST_F(MenuFlowsTest, AFailedReadIsReportedAndLeavesTheSettingsUnsent) {
    const Bytes before = Image();
    RecorderSettings() = Pattern(RecorderSettings().size(), 9);
    FailAt(Cmd::ReadSettings, 800);
    Main().N2->trigger();
    EXPECT_EQ(dialogs_->shown, QStringList{"Ошибка чтения установок !"});
    const Bytes image = Image();
    EXPECT_TRUE(SameBytes(image, 0, 800, RecorderSettings()));
    EXPECT_TRUE(SameBytes(image, 800, 4946, before));
    EXPECT_TRUE(Settings().SettingsPending);
    EXPECT_TRUE(Settings().SettingsModified);
}

// --- Записать установки в регистратор -----------------------------------------

TEST_F(MenuFlowsTest, TheWriteAsksAndOnYesSendsTheWholeImage) {
    // The same start with both answers. No must leave the recorder's bytes and the pending flag
    // alone without a single settings write.
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TearDown();
        SetUp();
        const Bytes recorderBefore = RecorderSettings();
        ImageHoldsTheDemoCrane();  // the rules kept, and no double word of it the recorder's
        Settings().SettingsPending = true;
        dialogs_->asks = {yes};
        const std::size_t mark = Mark();
        Main().N4->trigger();

        EXPECT_EQ(dialogs_->shown, QStringList{kAskWrite});
        const auto writes = SentSince(mark, Cmd::WriteSettingsDword);
        if (!yes) {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(RecorderSettings(), recorderBefore);
            EXPECT_TRUE(Settings().SettingsPending);
            continue;
        }
        // Settings go out in double words: 4938 bytes rounded up to whole ones give 1235 * 4 =
        // 4940, the last at 4936. The recorder's bytes from 4940 on must stay its own.
        ASSERT_EQ(writes.size(), 1235u);
        EXPECT_EQ(writes.back().address, 4936);
        EXPECT_TRUE(SameBytes(RecorderSettings(), 0, 4940, Image()));
        EXPECT_TRUE(SameBytes(RecorderSettings(), 4940, RecorderSettings().size(), recorderBefore));
        EXPECT_FALSE(Settings().SettingsPending);
        EXPECT_FALSE(TheForms().Progress_Form->isVisible());
    }
}

TEST_F(MenuFlowsTest, AFailedWriteIsReportedAndLeavesTheFlagAsItWas) {
    for (bool pending : {true, false}) {
        SCOPED_TRACE(pending);
        TearDown();
        SetUp();
        const Bytes recorderBefore = RecorderSettings();
        ImageHoldsTheDemoCrane();  // the rules kept, and no double word of it the recorder's
        Settings().SettingsPending = pending;
        FailAt(Cmd::WriteSettingsDword, 800);
        dialogs_->asks = {true};
        Main().N4->trigger();

        // The double words below 800 went in: the recorder is told to hold a mix.
        EXPECT_EQ(dialogs_->shown,
                  (QStringList{kAskWrite, "Ошибка записи данных в регистратор !\n\nРегистратор получил новые установки "
                                          "только до адреса 800, дальше в нём остались прежние: вместе они не "
                                          "согласованы. Запишите установки ещё раз."}));
        EXPECT_EQ(Settings().SettingsPending, pending);
        EXPECT_TRUE(SameBytes(RecorderSettings(), 0, 800, Image()));
        EXPECT_TRUE(SameBytes(RecorderSettings(), 800, RecorderSettings().size(), recorderBefore));
    }
}

// The recorder that a cut-off write left with two settings says so when it is
// read, and its settings count as not written, until a write goes through.
TEST_F(MenuFlowsTest, AReadAfterACutOffWriteSaysSoAndLeavesTheSettingsNotWritten) {
    ImageHoldsTheDemoCrane();
    FailAt(Cmd::WriteSettingsDword, 800);
    dialogs_->asks = {true};
    Main().N4->trigger();
    recorder_.Faults().Clear();
    const QString cutOff = QStringLiteral(
        "Установки регистратора не согласованы: запись установок была прервана. В регистраторе записывавшиеся "
        "установки только до адреса 800, дальше другие. Запишите установки в регистратор ещё раз.");
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        dialogs_->shown.clear();
        dialogs_->asks = {false};  // not saved in a file first
        Main().N2->trigger();
        EXPECT_EQ(dialogs_->shown.back(), cutOff);
        EXPECT_TRUE(Settings().SettingsPending);
    }
    ImageHoldsTheDemoCrane();
    dialogs_->asks = {true};
    Main().N4->trigger();
    dialogs_->shown.clear();
    dialogs_->asks = {false};
    Main().N2->trigger();
    EXPECT_FALSE(dialogs_->shown.contains(cutOff));
    EXPECT_FALSE(Settings().SettingsPending);
}

// While the settings go out, the clock display and the live values go on.
TEST_F(MenuFlowsTest, TheClockAndTheLiveValuesKeepReadingDuringTheWrite) {
    ImageHoldsTheDemoCrane();  // the rules kept, and no double word of it the recorder's
    paced_->pauseMs = 2;  // 1235 writes take a few seconds: the timers come due meanwhile
    dialogs_->asks = {true};
    const std::size_t mark = Mark();
    Main().N4->trigger();
    // Back to no pause, so that closing the program down is not slowed.
    paced_->pauseMs = 0;
    ASSERT_EQ(dialogs_->shown, QStringList{kAskWrite});

    const auto frames = FramesSince(mark);
    // Frame numbers of the first and the last settings write. Only requests strictly between them
    // were sent during the transfer; the timers' reads before or after it prove nothing.
    std::size_t first = 0, last = 0;
    int writes = 0;
    for (const auto& [index, r] : frames)
        if (r.command == Cmd::WriteSettingsDword) {
            if (writes++ == 0) first = index;
            last = index;
        }
    ASSERT_EQ(writes, 1235);
    int clockReads = 0, ramReads = 0;
    for (const auto& [index, r] : frames) {
        if (index <= first || index >= last) continue;
        // The comparison counts as 1 or 0.
        clockReads += r.command == Cmd::ReadClock;
        ramReads += r.command == Cmd::ReadRam;
    }
    EXPECT_GE(clockReads, 1);
    EXPECT_GE(ramReads, 1);
    EXPECT_TRUE(SameBytes(RecorderSettings(), 0, 4940, Image()));
}

// --- Загрузить установки из файла ---------------------------------------------

TEST_F(MenuFlowsTest, LoadingWithoutAFileSaysSoAndChangesNothing) {
    const struct {
        const char* name;
        // An empty queue of names acts as a cancelled dialog, and the program answers it with the
        // same message as a name that leads to no file.
        std::deque<QString> files;
    } cases[] = {
        {"dialog cancelled", {}},
        {"no such file", {QString::fromStdString(folder_ / "missing.krn")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_->shown.clear();
        dialogs_->beeps = 0;
        dialogs_->files = c.files;
        // These flags are the opposite of what a successful load leaves, so a load that touched
        // them would be seen. Modified settings bring no question about saving here, unlike the
        // read from the recorder.
        Settings().SettingsModified = true;
        Settings().SettingsPending = false;
        const Bytes before = Image();
        Main().N3->trigger();
        EXPECT_EQ(dialogs_->shown, (QStringList{kOpenDialog, "Такого файла нет !"}));
        EXPECT_EQ(Image(), before);
        EXPECT_TRUE(Settings().SettingsModified);
        EXPECT_FALSE(Settings().SettingsPending);
        EXPECT_EQ(dialogs_->beeps, 0);  // the beep tells of a loaded file
        EXPECT_FALSE(TheForms().Progress_Form->isVisible());
    }
}

// The question names the file without its folder, followed by its actual length: 100 bytes in
// short.krn gives "Файл short.krn: 100 байт, ...".
QString AskLength(const char* name, std::size_t length) {
    return QStringLiteral("Файл %1: %2 байт, файл установок — 4938. Загрузить всё равно?").arg(name).arg(length);
}

TEST_F(MenuFlowsTest, AShortFileChangesOnlyItsOwnBytes) {
    const std::string file = folder_ / "short.krn";
    const Bytes content = Pattern(100, 77);
    WriteBytes(file, content);
    const Bytes before = Image();
    // Guards the test itself: if the image already began with these bytes, the comparison after
    // the load would prove nothing.
    ASSERT_NE(Bytes(before.begin(), before.begin() + 100), content);
    Settings().SettingsModified = true;
    dialogs_->files = {QString::fromStdString(file)};
    dialogs_->asks = {true};
    Main().N3->trigger();

    EXPECT_EQ(dialogs_->shown, (QStringList{kOpenDialog, AskLength("short.krn", 100)}));
    const Bytes image = Image();
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 100), content);
    EXPECT_TRUE(SameBytes(image, 100, 4946, before));
    EXPECT_TRUE(Settings().SettingsPending);
    EXPECT_FALSE(Settings().SettingsModified);
    EXPECT_EQ(dialogs_->beeps, 1);
    EXPECT_FALSE(TheForms().Progress_Form->isVisible());
}

// A file that is not a saved settings file would replace the image only in
// part, or put bytes past the settings into it: the engineer is asked, and
// No leaves the image, its flags and the open windows as they were.
TEST_F(MenuFlowsTest, AFileOfAnotherLengthIsLoadedOnlyWhenTheEngineerAgrees) {
    // Lengths on both sides of 4938: none at all, part of the settings, one byte over, exactly the
    // image, and a megabyte that must not run past the image's end.
    const struct {
        const char* name;
        std::size_t length;
    } cases[] = {
        {"short.krn", 100},
        {"empty.krn", 0},
        {"long.krn", 1 << 20},
        {"image.krn", 4946},
        {"one-more.krn", 4939},
    };
    for (const auto& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? " Да" : " Нет"));
            const std::string file = folder_ / c.name;
            const Bytes content = Pattern(c.length, 5);
            WriteBytes(file, content);
            // Seed 99 differs from the file's seed 5 at every index, so the border between loaded
            // and kept bytes is exact.
            std::copy_n(Pattern(4946, 99).begin(), 4946, Settings().Bytes().begin());
            const Bytes before = Image();
            Settings().SettingsModified = true;
            Settings().SettingsPending = false;
            Open(*TheForms().Sens_Form);
            dialogs_->shown.clear();
            dialogs_->beeps = 0;
            dialogs_->files = {QString::fromStdString(file)};
            dialogs_->asks = {yes};
            Main().N3->trigger();

            EXPECT_EQ(dialogs_->shown, (QStringList{kOpenDialog, AskLength(c.name, c.length)}));
            // The number of bytes the file may change. On Yes, short.krn gives 100, one-more.krn
            // 4939, and long.krn is cut from 1048576 to 4946; No gives 0. An agreed load of the
            // empty file changes no byte, yet counts as a load: flags, beep and closed windows are
            // the same.
            const std::size_t loaded = yes ? std::min<std::size_t>(c.length, 4946) : 0;
            const Bytes image = Image();
            EXPECT_TRUE(std::equal(image.begin(), image.begin() + loaded, content.begin()));
            EXPECT_TRUE(SameBytes(image, loaded, 4946, before));
            EXPECT_EQ(CurrentFlags(), yes ? (Flags{false, true}) : (Flags{true, false}));
            EXPECT_EQ(dialogs_->beeps, yes ? 1 : 0);
            EXPECT_EQ(TheForms().Sens_Form->isVisible(), !yes) << "a load closes the setup windows";
            EXPECT_FALSE(TheForms().Progress_Form->isVisible());
        }
    }
}

// A saved settings file asks nothing, and neither does a file the program
// loads by itself (the demo settings of a blank recorder at start-up).
TEST_F(MenuFlowsTest, ASettingsFileAndAPresetFileLoadWithoutAQuestion) {
    const std::string saved = folder_ / "crane.krn";
    const std::string preset = folder_ / "short.krn";
    WriteBytes(saved, Pattern(4938, 3));
    // At 100 bytes this file would bring up the length question if it came through the menu, which
    // is what makes the silence of the preset load worth checking.
    WriteBytes(preset, Pattern(100, 4));
    dialogs_->files = {QString::fromStdString(saved)};
    Main().N3->trigger();
    EXPECT_EQ(dialogs_->shown, QStringList{kOpenDialog});
    EXPECT_TRUE(SameBytes(Image(), 0, 4938, Pattern(4938, 3)));

    dialogs_->shown.clear();
    // With a preset name LoadSettingsFile takes that file and opens no dialog.
    PresetFileName() = QString::fromStdString(preset);
    LoadSettingsFile();
    EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    EXPECT_TRUE(SameBytes(Image(), 0, 100, Pattern(100, 4)));
    // One beep for each of the two loads; the count is not reset between them.
    EXPECT_EQ(dialogs_->beeps, 2);
}

// FIFOs and /proc are POSIX's.
#ifndef _WIN32
TEST_F(MenuFlowsTest, AFileThatCannotBeReadIsReportedInTheSystemsWords) {
    // A FIFO without a writer would hold the program; it is refused at once.
    const std::string fifo = folder_ / "pipe.krn";
    // Opening such a pipe for reading normally waits until somebody opens it for writing, and
    // nobody does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Reading the process's own memory at offset 0 fails even for root; that
    // reason has no Russian words and keeps the system's.
    const struct {
        const char* name;
        std::string path;
        QString reason;
    } cases[] = {
        {"a folder", folder_.Path().string(), QStringLiteral("это папка, а не файл")},
        {"a FIFO", fifo, QStringLiteral("это не обычный файл")},
        {"an unreadable file", "/proc/self/mem", QString::fromLocal8Bit(std::strerror(EIO))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_->shown.clear();
        dialogs_->beeps = 0;
        dialogs_->files = {QString::fromStdString(c.path)};
        Settings().SettingsModified = true;
        Settings().SettingsPending = false;
        const Bytes before = Image();
        Main().N3->trigger();
        // The full path and the reason make up the only message: neither the length question nor
        // the "no such file" text may come with it.
        EXPECT_EQ(dialogs_->shown, (QStringList{kOpenDialog, QString::fromStdString(c.path) + ": " + c.reason}));
        EXPECT_EQ(Image(), before);
        EXPECT_TRUE(Settings().SettingsModified);
        EXPECT_FALSE(Settings().SettingsPending);
        EXPECT_EQ(dialogs_->beeps, 0);
        EXPECT_FALSE(TheForms().Progress_Form->isVisible());
    }
}
#endif

// --- Сохранить установки в файле ----------------------------------------------

TEST_F(MenuFlowsTest, SavingWritesTheImageUnderItsKrnName) {
    // ".krn" is added unless the name contains it somewhere in lower case. So "crane.KRN" gets a
    // second ending, while "a.krn.old" is left alone. The names are char8_t because a path built
    // from them is read as UTF-8 on every platform.
    const struct {
        const char8_t* chosen;
        const char8_t* written;
    } cases[] = {
        {u8"crane", u8"crane.krn"},
        {u8"crane.KRN", u8"crane.KRN.krn"},
        {u8"a.krn.old", u8"a.krn.old"},
        {u8"b.krn", u8"b.krn"},
        {u8"Кран КС-55713", u8"Кран КС-55713.krn"},  // the dialog's UTF-16 name reaches the disk as it is
    };
    std::copy_n(Pattern(4946, 21).begin(), 4946, Settings().Bytes().begin());
    const Bytes image = Image();
    for (const auto& c : cases) {
        const std::filesystem::path chosen = folder_.Path() / c.chosen;
        SCOPED_TRACE(NameOf(chosen).toStdString());
        dialogs_->shown.clear();
        dialogs_->beeps = 0;
        Settings().SettingsModified = true;
        Settings().SettingsPending = true;
        dialogs_->files = {NameOf(chosen)};
        Main().N5->trigger();
        EXPECT_EQ(dialogs_->shown, QStringList{kSettingsDialog});
        EXPECT_EQ(FileBytes(folder_.Path() / c.written), Bytes(image.begin(), image.begin() + 4938));
        EXPECT_FALSE(Settings().SettingsModified);
        // A save settles only the question of the file. The recorder has still not received the
        // settings, so pending stays up.
        EXPECT_TRUE(Settings().SettingsPending);
        EXPECT_EQ(dialogs_->beeps, 1);
    }
    // Nothing else lies in the folder: each name led to exactly one file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 5);
}

TEST_F(MenuFlowsTest, AnExistingFileIsReplacedOnlyOnYes) {
    const Bytes old{1, 2, 3};
    const Bytes image = Image();
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        const std::string file = folder_ / "crane.krn";
        // Put back for both rounds, so the Yes round also meets a file with the old bytes.
        WriteBytes(file, old);
        dialogs_->shown.clear();
        dialogs_->beeps = 0;
        Settings().SettingsModified = true;
        // Chosen without its ending: the question must be about crane.krn, the name that will
        // really be written, and not about the name typed.
        dialogs_->files = {QString::fromStdString(folder_ / "crane")};
        dialogs_->asks = {yes};
        Main().N5->trigger();
        EXPECT_EQ(dialogs_->shown, (QStringList{kSettingsDialog, kReplace}));
        EXPECT_EQ(FileBytes(file), yes ? Bytes(image.begin(), image.begin() + 4938) : old);
        EXPECT_EQ(Settings().SettingsModified, !yes);
        EXPECT_EQ(dialogs_->beeps, yes ? 1 : 0);
    }
}

// A save that did not happen is not reported as done: the settings still
// count as unsaved, so the closing questions still offer them to a file.
TEST_F(MenuFlowsTest, ASaveThatDidNotHappenKeepsTheSettingsUnsavedAndDoesNotBeep) {
    const std::string unwritable = folder_ / "no-such-folder/crane";
    const struct {
        const char* name;
        std::deque<QString> files;
        QStringList shown;
    } cases[] = {
        {"dialog cancelled", {}, {kSettingsDialog}},
        {"file cannot be made",
         {QString::fromStdString(unwritable)},
         {kSettingsDialog, QString::fromStdString(unwritable) + QStringLiteral(".krn: нет такого файла или папки")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_->shown.clear();
        dialogs_->beeps = 0;
        dialogs_->files = c.files;
        Settings().SettingsModified = true;
        Main().N5->trigger();
        EXPECT_EQ(dialogs_->shown, c.shown);
        EXPECT_TRUE(Settings().SettingsModified);
        EXPECT_EQ(dialogs_->beeps, 0);
        EXPECT_FALSE(TheForms().Progress_Form->isVisible());
        // A save that failed must not leave an empty or partial file behind.
        EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
    }
}

// --- Прочитать данные накопителя в файл ---------------------------------------

class StorageReadoutTest : public MenuFlowsTest {
protected:
    void SetUp() override {
        MenuFlowsTest::SetUp();
        // An ASSERT that failed in the base SetUp has only ended that function; without this check
        // the code below would go on with a program that did not start.
        if (HasFatalFailure()) return;
        Storage() = Pattern(Storage().size(), 1);
        // The pattern would leave an arbitrary byte here; the tests start from zero instead.
        Storage()[StorageAddr::ServiceInfoConfirmed] = 0;
        auto& ram = recorder_.Memory().ram;
        // The counters become 0x01020304 times 1 to 5, the third being 0x0306090C. They differ
        // from one another and so do the bytes within each, so a swapped counter or byte order
        // shows in the dump.
        for (int k = 0; k < 5; ++k)
            sim::PutLe(ram, RamAddr::RamCounter(k), 0x01020304u * static_cast<std::uint32_t>(k + 1), 4);
        sim::PutLe(ram, RamAddr::LogWriteIndex, 0x1234, 2);
        // The names come from the recorder's settings area, not from the image.
        for (int k = 0; k < 7; ++k) {
            const std::string name = "N" + std::to_string(k) + "ab";
            const std::uint16_t at = SettingsAddr::ChannelName(k);
            // A name is stored as its length and then its characters: 4, then "N0ab" for the first
            // channel.
            RecorderSettings()[at] = 4;
            std::copy(name.begin(), name.end(), RecorderSettings().begin() + at + 1);
            // A zero length makes the image's name empty, so a readout that took the names from
            // the image would not match.
            Settings().Bytes()[at] = 0;
        }
    }
    // Storage areas that the readout resets after the dump.
    static bool ResetAfterDump(std::size_t a) {
        // True for addresses from `from` up to but not including from + size.
        const auto in = [a](std::size_t from, std::size_t size) { return a >= from && a < from + size; };
        return in(StorageAddr::RamCounterCopy(2), 4) || in(StorageAddr::ReadoutResetCounter, 4) ||
               in(StorageAddr::HistogramBlock(1), StorageAddr::HistogramBlockSize);
    }
};

TEST_F(StorageReadoutTest, TheDumpHoldsTheStorageWithTheCopiesOfThisReadout) {
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"dump", "dump.nkp"},
        {"x.nkp.1", "x.nkp.1"},
    };
    // The second round reads out a storage that the first one has already stamped and reset.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        dialogs_->shown.clear();
        dialogs_->beeps = 0;
        dialogs_->files = {QString::fromStdString(folder_ / c.chosen)};
        const std::size_t mark = Mark();
        Main().N8->trigger();

        EXPECT_EQ(dialogs_->shown, QStringList{kDumpDialog});
        EXPECT_EQ(dialogs_->beeps, 1);
        EXPECT_EQ(SentSince(mark, Cmd::BeginReadout).size(), 1u);
        EXPECT_EQ(SentSince(mark, Cmd::EndReadout).size(), 1u);
        // 65536 bytes at 8 to a request.
        EXPECT_EQ(SentSince(mark, Cmd::ReadStorage).size(), 8192u);
        EXPECT_FALSE(recorder_.ReadoutActive());
        const Bytes dump = FileBytes(folder_ / c.written);
        ASSERT_EQ(dump.size(), 65536u);
        const Bytes& storage = Storage();
        for (std::size_t a = 0; a < dump.size(); ++a) {
            // In these places the file holds the values from before the reset and the storage
            // those after it, so they cannot be compared with each other; the resets are checked
            // separately below.
            if (ResetAfterDump(a)) continue;
            ASSERT_EQ(dump[a], storage[a]) << "storage address " << a;
        }
        // The copies of this readout are in the file already.
        const ClockRecord stamp = EncodeClockRecord(kNow);
        // The stamp can be in the dump only if it was written to the recorder before that part of
        // the storage was read.
        EXPECT_TRUE(std::equal(stamp.begin(), stamp.end(), dump.begin() + StorageAddr::ReadoutStamp));
        // One run from the first counter to the end of the two-byte log index, compared with its
        // copy in the dump.
        EXPECT_TRUE(std::equal(recorder_.Memory().ram.begin() + RamAddr::RamCounters,
                               recorder_.Memory().ram.begin() + RamAddr::LogWriteIndex + 2,
                               dump.begin() + StorageAddr::RamCounterCopies));
        for (int k = 0; k < 7; ++k) {
            const auto from = RecorderSettings().begin() + SettingsAddr::ChannelName(k);
            // Five bytes: the length and the four characters.
            EXPECT_TRUE(std::equal(from, from + 5, dump.begin() + StorageAddr::ChannelNameCopy(k))) << k;
        }
        // Then the counters since the readout start from zero, with a new stamp.
        EXPECT_EQ(sim::GetLe(storage, StorageAddr::RamCounterCopy(2), 4), 0u);
        EXPECT_EQ(sim::GetLe(storage, StorageAddr::ReadoutResetCounter, 4), 0u);
        for (int i = 0; i < StorageAddr::HistogramCounts; ++i)
            EXPECT_EQ(sim::GetLe(storage, StorageAddr::HistogramCount(1, i), 4), 0u) << i;
        EXPECT_TRUE(std::equal(stamp.begin(), stamp.end(), storage.begin() + StorageAddr::HistogramStamp(1)));
    }
}

// 512 requests of 8 bytes succeed before the one at 4096 fails, so the file ends at 4096 bytes.
// The reset belongs after a complete dump: done here, it would wipe counts that are not in the
// file. The end of the readout must still be sent, or the recorder would stay in it.
TEST_F(StorageReadoutTest, AFailedStorageReadNamesItsAddressAndKeepsThePartialFile) {
    FailAt(Cmd::ReadStorage, 4096);
    const Bytes histogramBefore(Storage().begin() + StorageAddr::HistogramBlock(1),
                                Storage().begin() + StorageAddr::HistogramBlock(2));
    const auto resetCounterBefore = sim::GetLe(Storage(), StorageAddr::ReadoutResetCounter, 4);
    dialogs_->files = {QString::fromStdString(folder_ / "dump")};
    const std::size_t mark = Mark();
    Main().N8->trigger();

    EXPECT_EQ(dialogs_->shown, (QStringList{kDumpDialog, "Ошибка чтения из накопителя !4096"}));
    const Bytes dump = FileBytes(folder_ / "dump.nkp");
    ASSERT_EQ(dump.size(), 4096u);
    EXPECT_TRUE(SameBytes(dump, 0, 4096, Storage()));
    EXPECT_EQ(SentSince(mark, Cmd::EndReadout).size(), 1u);
    EXPECT_FALSE(recorder_.ReadoutActive());
    // The counters since the previous readout are left as they were.
    EXPECT_EQ(sim::GetLe(Storage(), StorageAddr::RamCounterCopy(2), 4), 0x01020304u * 3);
    EXPECT_EQ(sim::GetLe(Storage(), StorageAddr::ReadoutResetCounter, 4), resetCounterBefore);
    EXPECT_TRUE(std::equal(histogramBefore.begin(), histogramBefore.end(),
                           Storage().begin() + StorageAddr::HistogramBlock(1)));
    EXPECT_FALSE(TheForms().Progress_Form->isVisible());
}

TEST_F(StorageReadoutTest, ACancelledDialogSendsNothing) {
    const Bytes storage = Storage();
    const std::size_t mark = Mark();
    Main().N8->trigger();
    EXPECT_EQ(dialogs_->shown, QStringList{kDumpDialog});
    // No frame at all, not even the one that begins a readout: the name is asked for before the
    // recorder is touched.
    EXPECT_TRUE(FramesSince(mark).empty());
    EXPECT_EQ(Storage(), storage);
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}


// --- The save dialog of the program --------------------------------------------

// The program's own save dialog, driven as the engineer would: the name of a
// file that is there already is typed into the dialog's name field and its
// Save button pressed. The program asks its own question about replacing it;
// the dialog must not ask one before it. The name is typed, not given to
// selectFile, which leaves a name field alone while it has the focus: whether
// it took the name would hang on how soon the dialog became active.
TEST(ProductionSaveDialog, ChoosingAnExistingFileAsksNothingOfItsOwn) {
    TempFolder folder;
    const QString existing = NameOf(folder.Path() / "crane.krn");
    WriteBytes(folder.Path() / "crane.krn", {1, 2, 3});
    InstallDialogs(nullptr);
    QStringList boxes;
    int choices = 0;
    bool pressed = false;  // the dialog's own Save button, pressed and let go
    QTimer engineer;
    engineer.setInterval(20);
    QObject::connect(&engineer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->done(QMessageBox::No);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (choices == 0) {  // the file is chosen
                ++choices;
                // Qt's own names of the dialog's name field and buttons.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
                if (!name || !save) {
                    ADD_FAILURE() << "the save dialog has no name field or no Save button";
                    dialog->reject();
                    return;
                }
                name->setText(QStringLiteral("crane.krn"));
                // The Save button, pressed after this tick: a box the dialog
                // opens then is met at the next one. Until it is let go the
                // dialog is left alone, however many ticks come before.
                QMetaObject::invokeMethod(
                    save,
                    [save, &pressed] {
                        save->click();
                        pressed = true;
                    },
                    Qt::QueuedConnection);
            } else if (pressed && dialog->isVisible()) {  // still open after its Save button: left
                ++choices;
                dialog->reject();
            }
        }
    });
    engineer.start();
    const QString chosen = TheDialogs().SaveFileName(NameOf(folder.Path()),
                                                     QStringLiteral("Файлы параметров крана|*.krn"));
    engineer.stop();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    EXPECT_EQ(QFileInfo(chosen).absoluteFilePath().toStdString(),
              QFileInfo(existing).absoluteFilePath().toStdString());
    EXPECT_EQ(choices, 1);
}

// The program's own questions answered with Enter, as an engineer in a hurry
// answers them: Enter gives the default button. A question whose Yes would
// record something doubtful has No there.
TEST(ProductionQuestions, EnterGivesEachQuestionsDefault) {
    InstallDialogs(nullptr);
    const struct {
        const char* what;
        std::function<bool(const QString&)> ask;
        bool enterGives;
    } cases[] = {
        {"a question", [](const QString& text) { return TheDialogs().Ask(text); }, true},
        {"a question whose default is No", [](const QString& text) { return TheDialogs().AskDefaultNo(text); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int boxes = 0;
        QTimer engineer;
        engineer.setInterval(20);
        QObject::connect(&engineer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        engineer.start();
        const bool answer = c.ask(QStringLiteral("Кран точно без груза?"));
        engineer.stop();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(answer, c.enterGives);
    }
}

// --- Qt's standard dialogs in Russian -----------------------------------------

// The texts Qt itself gives the standard buttons and the save dialog.
QStringList StandardTexts() {
    // The box and the dialog are built anew for each call and never shown, so their texts come
    // from the translator installed at that moment. The order is Yes, No, Cancel, OK, then the
    // title, and the expected lists must follow it.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    QStringList texts;
    for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
        texts << box.button(button)->text().remove('&');
    QFileDialog save;
    // A native dialog would bring the system's own texts in place of Qt's.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    return texts << save.windowTitle();
}

TEST(RussianDialogs, QtsOwnTranslationSpeaksRussianUntilItIsRemoved) {
    const QStringList english{"Yes", "No", "Cancel", "OK", "Save As"};
    // Checks the starting point: a translator left installed by an earlier test would make the
    // comparison after the removal meaningless.
    ASSERT_EQ(StandardTexts(), english);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    ASSERT_TRUE(QFileInfo::exists(folder + "/qtbase_ru.qm")) << "qt6-translations-l10n is not installed";
    QTranslator* translator = InstallRussianQtTranslations();
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(StandardTexts(), (QStringList{"Да", "Нет", "Отмена", "OK", "Сохранить как"}));
    // The caller owns the translator. Its destructor also takes it out of the application, so the
    // next texts are English again.
    delete translator;
    EXPECT_EQ(StandardTexts(), english);
}

TEST(RussianDialogs, WithoutTheFileTheDialogsStayInEnglish) {
    TempFolder empty;
    // An empty folder holds no translation file. The null result is the only sign of it, and the
    // dialogs remain usable in English.
    EXPECT_EQ(InstallRussianQtTranslations(QString::fromStdString(empty.Path().string())), nullptr);
    EXPECT_EQ(StandardTexts(), (QStringList{"Yes", "No", "Cancel", "OK", "Save As"}));
}

}  // namespace
}  // namespace kbln::test
