// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Unit1Startup.cpp, windows/Find_.cpp and windows/SettingsFlows.cpp's demo crane and
// cut-off write.
// The program's start-up against a simulated recorder.

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>


#include "link/Commands.h"
#include "windows/Find_.h"
#include "settings/Layout.h"
#include "settings/WriteJournal.h"
#include "windows/Sensor_.h"
#include "windows/SettingsFlows.h"
#include "windows/StatusLine.h"
#include "tests/support/AccessibilityEvents.h"
#include "tests/windows/ProgramFixture.h"

namespace kbln::test {
namespace {

using StartupTest = ProgramFixture;

TEST_F(StartupTest, FindsTheRecorderReadsItsSettingsAndSlidesIn) {
    ports_->Attach(2, nullptr);  // present but silent; COM1 is missing
    // COM1 stays unattached, COM2 opens without answering and COM3 answers, so one search passes
    // through the three outcomes that the log below tells apart.
    ports_->Attach(3, &recorder_);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(StartedUp()) << dialogs_->shown.join(" | ").toStdString();
    const QStringList log = TheForms().Find_Form->Memo1->toPlainText().split('\n');
    const QStringList expected{"Проверка наличия COM1",   " COM1 недоступен",
                               "Проверка наличия COM2",   " COM2 открыт",
                               "  Поиск прибора на COM2", "   Прибор на COM2 не обнаружен",
                               "Проверка наличия COM3",   " COM3 открыт",
                               "  Поиск прибора на COM3", "   ПРИБОР ПОДКЛЮЧЕН К COM3"};
    EXPECT_EQ(log, expected);
    // The search window has done its work once the recorder is found and must be gone, while its
    // memo can still be read.
    EXPECT_FALSE(TheForms().Find_Form->isVisible());
    EXPECT_TRUE(Main().LinkReady);
    EXPECT_TRUE(dialogs_->shown.isEmpty());
    EXPECT_EQ(dialogs_->beeps, 1);
    // The image is the recorder's area, and counts as neither unsaved nor unsent.
    const auto& area = recorder_.Memory().settings;
    // 4944 bytes are the 618 blocks of eight counted below (618 × 8 = 4944), so the comparison
    // covers exactly what was transferred.
    EXPECT_TRUE(std::equal(area.begin(), area.begin() + 4944, Settings().Bytes().begin()));
    EXPECT_FALSE(Settings().SettingsModified);
    EXPECT_FALSE(Settings().SettingsPending);
    EXPECT_EQ(SentWithCode(Cmd::ReadSettings).size(), 1u + 618u);  // the head, then the area
    EXPECT_TRUE(Main().N1->isEnabled());
    EXPECT_TRUE(Main().StaticText1->isVisible());
}

// A screen reader hears the start's read as any other: its caption, its
// quarters and its result, which the status bar keeps too.
TEST_F(StartupTest, TheReadAtTheStartIsAnnouncedAndKeptInTheStatusBar) {
    ports_->Attach(1, &recorder_);
    AccessibilityEvents heard;
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(StartedUp());
    const QString result = QStringLiteral("Установки загружены из регистратора");
    EXPECT_EQ(heard.Announced(), (QStringList{"Чтение установок из регистратора", "Выполнено 25 %", "Выполнено 50 %",
                                              "Выполнено 75 %", result}))
        << heard.Announced().join(" | ").toStdString();
    // Whole in the field's name and tip; a wide font may shorten what it shows.
    const QString kept = Main().Status->Done->accessibleName();
    EXPECT_TRUE(kept.startsWith(result + ' ')) << kept.toStdString();
}

// A recorder whose last settings write from this computer was cut off at 800
// (the program killed halfway): the start-up read says so, and its settings
// count as not written.
TEST_F(StartupTest, ARecorderLeftHalfWrittenIsToldOfAtTheStart) {
    SettingsImage writing;
    std::copy_n(recorder_.Memory().settings.begin(), 800, writing.Bytes().begin());
    std::fill(writing.Bytes().begin() + 800, writing.Bytes().end(), 0x5A);
    ASSERT_TRUE(NoteWriteBegun(writing));
    ports_->Attach(1, &recorder_);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(StartedUp());
    ASSERT_EQ(dialogs_->shown.size(), 1);
    EXPECT_TRUE(dialogs_->shown[0].contains(QStringLiteral("запись установок была прервана")));
    EXPECT_TRUE(dialogs_->shown[0].contains(QStringLiteral("до адреса 800,")));
    EXPECT_TRUE(Settings().SettingsPending);
    NoteWriteEnded();
}

TEST_F(StartupTest, TheFramesFollowTheStartUpOrder) {
    ports_->Attach(1, &recorder_);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(StartedUp());
    // The condition is never true, so this simply runs the event loop for 1300 ms: one tick of the
    // 1000 ms clock timer and about four of the 300 ms measurement timer.
    RunUntil([] { return false; }, 1300);  // a clock tick and a few measurements
    std::vector<std::pair<int, int>> frames;  // code, address
    const auto& bytes = ports_->Written();
    // The bytes written to the port are cut into frames of fixed size, and an incomplete frame at
    // the end is left out. The code is byte 0 and the address is bytes 7 and 8, low byte first:
    // 0x20 and 0x03 give 0x0320, which is 800.
    for (std::size_t at = 0; at + FrameSize <= bytes.size(); at += FrameSize)
        frames.emplace_back(bytes[at], bytes[at + 7] | bytes[at + 8] << 8);
    // Three opening frames, 618 blocks and four clock writes make 625, so passing 630 also takes
    // reads that follow the settings. The check also guards the indexing below.
    ASSERT_GT(frames.size(), 630u);
    EXPECT_EQ(frames[0], std::make_pair(0, 0));      // the probe
    EXPECT_EQ(frames[1], std::make_pair(19, 0));     // the version
    EXPECT_EQ(frames[2], std::make_pair(12, 0));     // the settings head
    // Then the area in blocks of eight (the clock display may read between them).
    std::vector<int> settingsReads;
    for (const auto& [code, address] : frames)
        if (code == Cmd::ReadSettings) settingsReads.push_back(address);
    ASSERT_EQ(settingsReads.size(), 619u);
    // Entry 0 is the head, so block k stands at k + 1. The last one, k = 617, starts at 4936 and
    // ends at 4944.
    for (int k = 0; k < 618; ++k) ASSERT_EQ(settingsReads[k + 1], 8 * k);
    // The clock is written once: four double words, date then time, twice.
    std::vector<int> clockWrites;
    for (const auto& [code, address] : frames)
        if (code == Cmd::WriteClockDword) clockWrites.push_back(address);
    // Within each group of eight bytes the double word at the higher address goes first: 4 before
    // 0, then 12 before 8.
    EXPECT_EQ(clockWrites, (std::vector<int>{4, 0, 12, 8}));
    // The first storage read must be the confirmation byte, on which the state of Button11
    // depends.
    EXPECT_EQ(SentWithCode(Cmd::ReadStorage).front().address, StorageAddr::ServiceInfoConfirmed);
    // Live reads every 300 ms, the clock every second.
    EXPECT_GE(SentWithCode(Cmd::ReadRam).size(), 3u * 3u);
    EXPECT_GE(SentWithCode(Cmd::ReadClock).size(), 1u);
}

// The intervals themselves: the measurement timer restarts itself after every
// computation, and must come back with its own interval each time.
TEST_F(StartupTest, TheTimersKeepTheirIntervals) {
    // The lambda asks the timers again at each call, so the same list can be compared before the
    // start and after a measurement.
    const auto intervals = [this] {
        return std::vector<int>{Main().Timer1->interval(), Main().Timer2->interval(), Main().Timer3->interval(),
                                Main().Timer4->interval()};
    };
    const std::vector<int> expected{200, 1000, 300, 20};
    EXPECT_EQ(intervals(), expected);
    ports_->Attach(1, &recorder_);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(StartedUp());
    const auto measured = SentWithCode(Cmd::ReadRam).size();
    // One more RAM read than before shows that the measurement timer has fired again since the
    // count was taken, so the second comparison sees its interval after a restart.
    ASSERT_TRUE(RunUntil([&] { return SentWithCode(Cmd::ReadRam).size() > measured; }));
    EXPECT_EQ(intervals(), expected);
}

TEST_F(StartupTest, WithoutARecorderTheProgramEnds) {
    ASSERT_TRUE(StartProgram());
    EXPECT_FALSE(Main().isVisible());
    EXPECT_EQ(dialogs_->shown,
              QStringList{"Не удается установить связь с регистратором ! Проверьте правильность соединений !"});
    // A missing port leaves two lines, the check and its result, so 32 lines mean that 16 ports
    // were tried before giving up.
    EXPECT_EQ(TheForms().Find_Form->Memo1->toPlainText().split('\n').size(), 32);
}

TEST_F(StartupTest, AnotherFirmwareVersionEndsTheProgram) {
    const struct {
        std::uint16_t version;
        const char* message;
    } cases[] = {
        {0x0102, "Несоответствие версий юстировочной программы: 01.03 и регистратора: 01.02 !"},
        {0x0A03, "Несоответствие версий юстировочной программы: 01.03 и регистратора: 0A.03 !"},
    };
    ports_->Attach(1, &recorder_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The framework calls SetUp before the body and TearDown after it, so closing first and
        // setting up again keeps the calls paired and gives each version a fresh program. The
        // recorder then has to be attached again.
        TearDown();
        SetUp();
        ports_->Attach(1, &recorder_);
        recorder_.SetVersion(c.version);
        ASSERT_TRUE(StartProgram());
        EXPECT_FALSE(Main().isVisible());
        EXPECT_EQ(dialogs_->shown, QStringList{QString::fromUtf8(c.message)});
    }
}

TEST_F(StartupTest, AnUnstableLineEndsTheProgram) {
    // Address 800 is the start of settings block 100 (8 × 100), so the probe, the version and the
    // head are answered before the line goes silent. That is why the message speaks of an unstable
    // line and not of a missing recorder.
    recorder_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, 800));
    ports_->Attach(1, &recorder_);
    ASSERT_TRUE(StartProgram());
    EXPECT_FALSE(Main().isVisible());
    EXPECT_EQ(dialogs_->shown, QStringList{"Линия связи неустойчива ! Проверьте правильность монтажа !"});
}

TEST_F(StartupTest, ABlankRecorderReceivesTheDemoCrane) {
    // An area filled with 0xFF stands for a recorder that has never been given settings. It has to
    // be filled before the start, which reads it.
    std::fill(recorder_.Memory().settings.begin(), recorder_.Memory().settings.end(), 0xFF);
    ports_->Attach(1, &recorder_);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(StartedUp()) << dialogs_->shown.join(" | ").toStdString();
    const std::vector<std::uint8_t> demo = DemoSettings();
    ASSERT_EQ(demo.size(), 4938u);
    EXPECT_TRUE(std::equal(demo.begin(), demo.end(), Settings().Bytes().begin()));
    EXPECT_TRUE(TheForms().Sens_Form->isVisible());
    // The demo's 4938 bytes do not divide by four (4938 / 4 = 1234.5), so 1235 double words are
    // sent and the last one reaches two bytes past the demo.
    EXPECT_EQ(SentWithCode(Cmd::WriteSettingsDword).size(), 1235u);
    const auto& area = recorder_.Memory().settings;
    // 1235 × 4 = 4940 bytes were written, so the recorder is compared with the image over two
    // bytes more than the demo itself holds.
    EXPECT_TRUE(std::equal(area.begin(), area.begin() + 4940, Settings().Bytes().begin()));
    EXPECT_FALSE(Settings().SettingsPending);
    EXPECT_FALSE(Settings().SettingsModified);
    EXPECT_TRUE(dialogs_->shown.isEmpty());
}

// An installed program (<prefix>/bin) finds the package's demo file in
// <prefix>/share/kbln04; a demo file beside the program comes first.
TEST(DemoSettingsPath, BesideTheProgramFirstThenThePackagesDataFolder) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString bin = prefix.filePath("bin");
    const QString installed = prefix.filePath("share/kbln04/_DEMO.krn");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(prefix.filePath("share/kbln04")));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The lookup needs the file to exist, not to hold settings.
    ASSERT_TRUE(QFile(installed).open(QIODevice::WriteOnly));
    // This has to be asked before the second file is created, as that one takes precedence from
    // then on.
    EXPECT_EQ(DemoSettingsPathFor(bin), installed);
    const QString beside = bin + "/_DEMO.krn";
    ASSERT_TRUE(QFile(beside).open(QIODevice::WriteOnly));
    EXPECT_EQ(DemoSettingsPathFor(bin), beside);
}

TEST_F(StartupTest, TheRegistrationCheckFollowsTheConfirmationByte) {
    for (std::uint8_t confirmed : {0, 255}) {
        TearDown();
        SetUp();
        // The byte is set before the start because the program reads it while starting up.
        recorder_.Memory().storage[StorageAddr::ServiceInfoConfirmed] = confirmed;
        ports_->Attach(1, &recorder_);
        ASSERT_TRUE(StartProgram());
        // 0 leaves the button enabled and 255 disables it. The cast makes a failure print the
        // number instead of a character.
        EXPECT_EQ(Main().Button11->isEnabled(), confirmed == 0) << int(confirmed);
    }
}

TEST_F(StartupTest, TheSwitchesOfTheSettingsEnableTheirButtons) {
    auto& area = recorder_.Memory().settings;
    // 0 is off and 255 is on. One switch is on between two that are off, so buttons that were all
    // enabled or all disabled would fail the test.
    area[SettingsAddr::LoadByPressure] = 0;
    area[SettingsAddr::BoomTelescopic] = 255;
    area[SettingsAddr::AzimuthFitted] = 0;
    ports_->Attach(1, &recorder_);
    ASSERT_TRUE(StartProgram());
    EXPECT_FALSE(Main().Button3->isEnabled());
    EXPECT_TRUE(Main().Button4->isEnabled());
    EXPECT_FALSE(Main().Button6->isEnabled());
}

TEST_F(StartupTest, TheClockShowsQuestionMarksWhenItCannotBeRead) {
    ports_->Attach(1, &recorder_);
    ASSERT_TRUE(StartProgram());
    // A text other than the question marks has to be seen first, so that their later appearance
    // can be put down to the fault.
    EXPECT_TRUE(RunUntil([this] { return Main().StaticText1->text() != "???"; }, 2500));
    sim::Fault clock = sim::Fault::Always(sim::FaultKind::BadChecksum);
    // Narrowing the fault to the clock's code leaves the other requests answered, so the link as a
    // whole stays up. The wait below spans two ticks of the 1000 ms timer.
    clock.code = Cmd::ReadClock;
    recorder_.Faults().Add(clock);
    EXPECT_TRUE(RunUntil([this] { return Main().StaticText1->text() == "???"; }, 2500));
}

}  // namespace
}  // namespace kbln::test
