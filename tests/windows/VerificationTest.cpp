// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/VerificationGroup.cpp in windows/Test_.cpp, with windows/ArchiveSession.cpp and
// windows/CalibrationReport.cpp's protocol.
// The verification with weighed loads in the calibration check window
// (windows/VerificationGroup, in windows/Test_): a steady live sample of the
// load makes a row of what was measured, refused as a test load's is; rows are
// removed, never edited; each change goes into the session's поверка.json.

#include <QTest>

#include <deque>
#include <vector>

#include "report/Archive.h"
#include "settings/FileIo.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/ArchiveSession.h"
#include "windows/Test_.h"

namespace kbln::test {
namespace {

const DateTime kNow{2027, 1, 4, 12, 30, 0};

class VerificationTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        qputenv("KBLN04_ARCHIVE_DIR", QByteArray::fromStdString(root_.Path().string()));
        StartAtWork(kNow);
        Main().Timer3->stop();  // the test measures
        CraneState& s = TheCraneState();
        s.BoomLength = 20;
        s.BoomAngle = 45;
        s.Radius = 14.2L;
        s.Azimuth = 90;
        s.Capacity = 10;
        Open(Check());
    }
    void TearDown() override {
        ProgramFixture::TearDown();
        qputenv("KBLN04_ARCHIVE_DIR", saved_);
    }
    static TTest_Form& Check() { return *TheForms().Test_Form; }
    static VerificationGroup& Group() { return *Check().GroupBox1; }
    // "Записать точку" with `mass` typed, then the loads measured one by one.
    void RecordPoint(double mass, const std::vector<long double>& loads, std::deque<bool> answers = {}) {
        Group().Mass->SetValue(mass);
        dialogs_->shown.clear();
        dialogs_->asks = std::move(answers);
        Group().RecordPoint->click();
        for (long double load : loads) {
            TheCraneState().Load = load;
            Measure();
        }
    }
    static std::vector<long double> Steady(long double load) {
        std::vector<long double> loads;
        for (int k = 0; k < 10; ++k) loads.push_back(load + (k % 2 ? 0.01L : -0.01L));
        return loads;
    }
    std::string SavedVerification() {
        const auto folder = TheArchiveSession().Folder();
        if (!folder) return {};
        std::vector<std::uint8_t> bytes;
        std::string error;
        ReadFilePrefix(*folder + "/" + report::archive::kVerification, 1 << 20, bytes, error);
        return {bytes.begin(), bytes.end()};
    }
    QString Cell(int row, int column) { return Group().Table->item(row, column)->text(); }

    TempFolder root_;
    QByteArray saved_ = qgetenv("KBLN04_ARCHIVE_DIR");
};

TEST_F(VerificationTest, ASteadyLoadMakesARowOfWhatWasMeasuredAndGoesIntoTheArchive) {
    Group().LoadCertificate->setText(QStringLiteral("ГР-17 № 0042"));
    Group().TapeRadius->SetValue(14.25);
    RecordPoint(5, Steady(5.3L));
    ASSERT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    ASSERT_EQ(Group().Results().rows.size(), 1u);
    const report::VerificationRow& row = Group().Results().rows[0];
    EXPECT_EQ(row.time, kNow);
    EXPECT_EQ(row.loadShownT, 5.3);
    EXPECT_EQ(row.loadReferenceT, 5);
    EXPECT_EQ(row.capacityT, 10);
    EXPECT_EQ(row.radiusMeasuredM, 14.25);
    const QStringList shown{"12:30", "20.00", "45.0", "14.20", "14.25", "90", "10.00", "5.30", "5.000",
                            "0.300", "3.00", "5.00", "годен"};
    for (int c = 0; c < shown.size(); ++c) EXPECT_EQ(Cell(0, c), shown[c]) << c;
    EXPECT_EQ(SavedVerification(), report::VerificationJson(Group().Results()));
    EXPECT_NE(SavedVerification().find("ГР-17 № 0042"), std::string::npos);

    RecordPoint(5, Steady(5.51L));  // 5.1 % of the capacity over
    ASSERT_EQ(Group().Table->rowCount(), 2);
    EXPECT_EQ(Cell(1, 12), QStringLiteral("не годен"));
    EXPECT_EQ(SavedVerification(), report::VerificationJson(Group().Results()));
}

// A load too light to judge, a link that stops answering, a swinging load and
// a boom that moves make no row.
TEST_F(VerificationTest, AReadingThatCannotBeTrustedMakesNoRow) {
    std::vector<long double> swinging = Steady(5);
    swinging[4] = 5.6L;
    const struct {
        const char* what;
        double mass;
        std::vector<long double> loads;
        int staleFrom, luffFrom;  // -1: never
        const char* told;
    } cases[] = {
        {"too light", 0.3, {}, -1, -1, "не меньше 0.50 т"},
        {"the link lost", 5, Steady(5), 3, -1, "НЕТ СВЯЗИ С РЕГИСТРАТОРОМ"},
        {"swinging", 5, swinging, -1, -1, "Груз качается или кран движется"},
        {"the boom luffing", 5, Steady(5), -1, 2, "Стрела двигалась"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Group().Mass->SetValue(c.mass);
        dialogs_->shown.clear();
        Group().RecordPoint->click();
        for (int n = 0; n < static_cast<int>(c.loads.size()); ++n) {
            TheCraneState().Load = c.loads[n];
            TheCraneState().Stale = c.staleFrom >= 0 && n >= c.staleFrom;
            if (c.luffFrom >= 0 && n >= c.luffFrom) TheCraneState().BoomAngle = 45 + 0.3L * (n - c.luffFrom + 1);
            Measure();
        }
        TheCraneState().Stale = false;
        TheCraneState().BoomAngle = 45;
        ASSERT_EQ(dialogs_->shown.size(), 1);
        EXPECT_TRUE(dialogs_->shown[0].contains(QString::fromUtf8(c.told))) << dialogs_->shown[0].toStdString();
        EXPECT_TRUE(Group().Results().rows.empty());
        EXPECT_TRUE(Group().RecordPoint->isEnabled());
    }
}

// Delete removes the chosen row after asking (No the default); the archive follows.
TEST_F(VerificationTest, ARowIsRemovedWithDeleteAndNeverEdited) {
    RecordPoint(5, Steady(5.02L));
    RecordPoint(3, Steady(3.01L));
    ASSERT_EQ(Group().Table->rowCount(), 2);
    EXPECT_EQ(Group().Table->editTriggers(), QAbstractItemView::NoEditTriggers);
    Group().Table->setFocus();
    Group().Table->setCurrentCell(0, 0);
    dialogs_->asks = {false};
    QTest::keyClick(Group().Table, Qt::Key_Delete);
    EXPECT_EQ(Group().Table->rowCount(), 2);
    dialogs_->asks = {true};
    QTest::keyClick(Group().Table, Qt::Key_Delete);
    ASSERT_EQ(Group().Table->rowCount(), 1);
    EXPECT_EQ(Group().Results().rows[0].loadReferenceT, 3);
    EXPECT_EQ(SavedVerification(), report::VerificationJson(Group().Results()));
}

// "Протокол юстировки…": the page goes into the session's folder, with the
// verification as it stands, and is shown; made again, it follows the rows.
TEST_F(VerificationTest, TheProtocolGoesIntoTheSessionAndIsShown) {
    RecordPoint(5, Steady(5.3L));
    dialogs_->shown.clear();
    Main().N11->trigger();
    ASSERT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    const std::string path = *TheArchiveSession().Folder() + "/" + report::archive::kProtocol;
    ASSERT_EQ(dialogs_->opened, QStringList{QString::fromStdString(path)});
    const auto page = [&path] {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ReadFilePrefix(path, 1 << 22, bytes, error);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_NE(page().find("Протокол юстировки"), std::string::npos);
    EXPECT_NE(page().find("5,30"), std::string::npos) << "the row's load shown, as a Russian document writes it";
    EXPECT_EQ(page().find(root_.Path().string()), std::string::npos) << "no path of this computer";
    RecordPoint(3, Steady(3.07L));
    Main().N11->trigger();
    EXPECT_NE(page().find("3,07"), std::string::npos);
}

}  // namespace
}  // namespace kbln::test
