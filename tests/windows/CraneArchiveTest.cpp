// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/ArchiveSession.cpp and windows/Archive_.cpp, with windows/SettingsFlows.cpp's writes.
// The crane's archive as the windows keep it (windows/ArchiveSession): the
// recorder's settings as found before the run's first write, what it holds
// after each write, read back, and a write stopped when the archive cannot
// be written.

#include <QDir>
#include <QStringList>

#include <deque>
#include <fstream>
#include <vector>

#include "link/Commands.h"
#include "report/Archive.h"
#include "settings/FileIo.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/Archive_.h"

namespace kbln::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const DateTime kNow{2027, 1, 4, 11, 58, 3};
const QString kAskWrite = QStringLiteral("Вы уверены в правильности установок ?");
const QString kSession = QStringLiteral("КС-55713 зав.1234/2027-01-04 11-58");

class CraneArchiveTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        qputenv("KBLN04_ARCHIVE_DIR", QByteArray::fromStdString(root_.Path().string()));
        TheCraneIs("КС-55713", "1234");
    }
    void TearDown() override {
        ProgramFixture::TearDown();
        qputenv("KBLN04_ARCHIVE_DIR", saved_);
    }
    void Write(std::deque<bool> answers = {true}) {
        dialogs_->asks = std::move(answers);
        Main().N4->trigger();
    }
    QStringList Sessions() const {
        QDir crane(QString::fromStdString(root_.Path().string()) + QStringLiteral("/КС-55713 зав.1234"));
        return crane.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // Empty when the session has no such file; through the core's reads,
    // whose paths are UTF-8 on every system.
    Bytes File(const char* name) const {
        const std::string path = (QString::fromStdString(root_.Path().string()) + "/" + kSession + "/" +
                                  QString::fromUtf8(name)).toStdString();
        Bytes bytes;
        std::string error;
        ReadFilePrefix(path, 1 << 16, bytes, error);
        return bytes;
    }
    Bytes Area(std::size_t bytes = SettingsAddr::FileBytes) {
        const auto& area = recorder_.Memory().settings;
        return {area.begin(), area.begin() + static_cast<std::ptrdiff_t>(bytes)};
    }

    TempFolder root_;
    QByteArray saved_ = qgetenv("KBLN04_ARCHIVE_DIR");
};

// Found before the first write, after each write that went through; one
// session for the run, its до.krn never replaced.
TEST_F(CraneArchiveTest, TheSettingsAsFoundAndAfterEachWriteAreKept) {
    const Bytes found = Area();
    StartAtWork(kNow);
    ImageHoldsTheDemoCrane();
    Write();
    ASSERT_EQ(dialogs_->shown, QStringList{kAskWrite});
    EXPECT_EQ(Sessions(), QStringList{QStringLiteral("2027-01-04 11-58")});
    EXPECT_EQ(File(report::archive::kFound), found);
    EXPECT_EQ(File(report::archive::kAfter), Area());
    const Bytes info = File(report::archive::kSession);
    EXPECT_NE(std::string(info.begin(), info.end()).find(R"("crane_make":"КС-55713")"), std::string::npos);

    Settings().PutReal24(SettingsAddr::LoadNorm, 2.5L);
    Write();
    EXPECT_EQ(Sessions().size(), 1) << "one session for the run";
    EXPECT_EQ(File(report::archive::kFound), found) << "never replaced";
    EXPECT_EQ(File(report::archive::kAfter), Area());
    EXPECT_FALSE(Settings().SettingsPending);
}

// "Архив крана…": the crane's sessions with what their writes changed by
// named field; a session's folder opened; its settings as found taken back
// into the program, and into the recorder only by the usual write.
TEST_F(CraneArchiveTest, TheArchiveWindowListsTheSessionsAndBringsBackTheSettingsAsFound) {
    const Bytes found = Area();
    StartAtWork(kNow);
    Settings().PutReal24(SettingsAddr::LoadNorm, 2.5L);
    Write();
    ASSERT_FALSE(Settings().SettingsPending) << dialogs_->shown.join(" | ").toStdString();
    dialogs_->shown.clear();
    Main().N10->trigger();
    TArchive_Form& archive = *TheForms().Archive_Form;
    ASSERT_TRUE(archive.isVisible());
    ASSERT_EQ(archive.Table1->rowCount(), 1);
    EXPECT_EQ(archive.Table1->item(0, 0)->text(), QStringLiteral("2027-01-04 11-58"));
    EXPECT_EQ(archive.Table1->item(0, 1)->text(), QStringLiteral("LoadNorm"));

    archive.Button2->click();
    ASSERT_EQ(dialogs_->opened.size(), 1);
    EXPECT_TRUE(dialogs_->opened[0].endsWith(kSession)) << dialogs_->opened[0].toStdString();

    dialogs_->asks = {false};
    archive.Button3->click();
    EXPECT_EQ(Settings().GetReal24(SettingsAddr::LoadNorm), 2.5L) << "No keeps the program's settings";
    dialogs_->asks = {true};
    archive.Button3->click();
    EXPECT_EQ(Bytes(Settings().Bytes().begin(), Settings().Bytes().begin() + SettingsAddr::FileBytes), found);
    EXPECT_TRUE(Settings().SettingsPending) << "the recorder holds the calibration still";
    EXPECT_NE(Area(), found);
}

// A write that fails half-way leaves the settings as found in the archive,
// and nothing as "after".
TEST_F(CraneArchiveTest, AFailedWriteLeavesTheSettingsAsFound) {
    const Bytes found = Area();
    StartAtWork(kNow);
    ImageHoldsTheDemoCrane();
    sim::Fault fault = sim::Fault::AtAddress(sim::FaultKind::Silent, 800);
    fault.code = Cmd::WriteSettingsDword;
    recorder_.Faults().Add(fault);
    Write();
    EXPECT_EQ(File(report::archive::kFound), found);
    EXPECT_TRUE(File(report::archive::kAfter).empty());
}

// A recorder that answers a write and keeps its old bytes is told of, and
// its settings count as not written.
TEST_F(CraneArchiveTest, ARecorderThatDoesNotKeepWhatItTookIsToldOf) {
    StartAtWork(kNow);
    ImageHoldsTheDemoCrane();
    sim::Fault worn = sim::Fault::AtAddress(sim::FaultKind::Unstored, 800);
    worn.code = Cmd::WriteSettingsDword;
    recorder_.Faults().Add(worn);
    Write();
    ASSERT_EQ(dialogs_->shown.size(), 2);
    EXPECT_EQ(dialogs_->shown[1],
              QStringLiteral("Регистратор хранит не те установки, что записаны: адрес 800. Запишите установки ещё раз."));
    EXPECT_TRUE(Settings().SettingsPending);
    EXPECT_TRUE(File(report::archive::kAfter).empty());
}

// An archive that cannot be written stops the write, No being the default;
// the engineer may go on without it.
TEST_F(CraneArchiveTest, AnArchiveThatCannotBeWrittenStopsTheWriteUnlessTheEngineerGoesOn) {
    const std::string notAFolder = root_ / "file";
    std::ofstream(notAFolder) << "x";
    qputenv("KBLN04_ARCHIVE_DIR", QByteArray::fromStdString(notAFolder + "/archive"));
    const Bytes found = Area();
    StartAtWork(kNow);
    ImageHoldsTheDemoCrane();
    Settings().SettingsPending = true;
    Write({true, false});
    ASSERT_EQ(dialogs_->shown.size(), 2);
    EXPECT_TRUE(dialogs_->shown[1].startsWith(QStringLiteral("Архив крана не записан: "))) << dialogs_->shown[1].toStdString();
    EXPECT_EQ(Area(), found) << "nothing written";
    EXPECT_TRUE(Settings().SettingsPending);
    Write({true, true});
    EXPECT_EQ(Area(), Bytes(Settings().Bytes().begin(), Settings().Bytes().begin() + SettingsAddr::FileBytes));
    EXPECT_FALSE(Settings().SettingsPending);
}

// A blank recorder is read before the demo crane goes into it: its erased
// area is what was found.
TEST_F(CraneArchiveTest, ABlankRecorderIsReadBeforeTheDemoCraneGoesIn) {
    std::fill(recorder_.Memory().settings.begin(), recorder_.Memory().settings.end(), 0xFF);
    StartAtWork(kNow);
    EXPECT_EQ(File(report::archive::kFound), Bytes(SettingsAddr::FileBytes, 0xFF));
    EXPECT_EQ(File(report::archive::kAfter), Area());
}

}  // namespace
}  // namespace kbln::test
