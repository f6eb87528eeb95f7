// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/TestLoadGroup.cpp in windows/Ves_.cpp.
// The weight window's test load: the live load read over a run of
// measurements, the load normalisation or a node's sensitivity scaled so that
// the load reads the mass, and a swinging load, a lost link, a boom that
// leaves its node or a missing mass refused with nothing changed.

#include <QApplication>
#include <QTimer>

#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "settings/Layout.h"
#include "tests/support/AccessibilityEvents.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/Geometry_.h"
#include "windows/StatusLine.h"
#include "windows/TestLoadGroup.h"
#include "windows/Ves_.h"

namespace kbln::test {
namespace {

namespace S = SettingsAddr;
using Bytes = std::array<std::uint8_t, SettingsImage::Size>;

constexpr long double kLoadNorm = 1.25L;
const QColor kLime(0, 255, 0);

// The steady readings of an 8 t load that the program reads low.
const std::deque<long double> kSteady = {6.80, 6.73, 6.77, 6.75, 6.79, 6.74, 6.78, 6.76, 6.77, 6.77};
constexpr long double kSteadyMean = 6.766L;

class TestLoadTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        const long double lengths[] = {10, 20, 30}, angles[] = {10, 40, 70};
        for (int k = 0; k < 3; ++k) {
            Settings().PutReal24(S::Point(S::LengthPoints, k), lengths[k]);
            Settings().PutReal24(S::Point(S::AnglePoints, k), angles[k]);
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                Settings().PutReal24(S::LoadOffsets(i, j), 0.5);
                Settings().PutReal24(S::LoadSensitivities(i, j), Sensitivity(i, j));
            }
        Settings().PutReal24(S::LoadNorm, kLoadNorm);
        Settings().PutByte(S::BoomTelescopic, 255);
        Settings().PutByte(S::LoadByPressure, 255);
        Settings().PutReal24(S::Point(S::CapacityRow(0) + S::CapacityRowLoads, 0), 25);  // the crane's largest
        ClearFlags();
        BoomAt(15, 25);  // between the nodes
        // The test drives the measurements: the timer's ticks give the next
        // reading of the script instead of reading a recorder.
        QObject::disconnect(Main().Timer3, nullptr, nullptr, nullptr);
        QObject::connect(Main().Timer3, &QTimer::timeout, &context_, [this] {
            // Only a measurement under way takes a reading: a tick after
            // its end, before the test stops the timer, takes none.
            if (script_.empty() || !Group().Measuring()) return;
            TheCraneState().Load = script_.front();
            script_.pop_front();
            emit TheMeasurements().Measured();
        });
        Main().Timer3->setInterval(5);
    }

    // A matrix of its own at every node, 1 at the reference.
    static long double Sensitivity(int i, int j) { return i == 0 && j == 2 ? 1 : 0.5L + 0.1L * i + 0.05L * j; }

    static TVes_Form& Ves() { return *TheForms().Ves_Form; }
    static TGeometry_Form& Geometry() { return *TheForms().Geometry_Form; }
    static TestLoadGroup& Group() { return *Ves().GroupBox8; }
    static void BoomAt(long double length, long double angle) {
        TheCraneState().BoomLength = length;
        TheCraneState().BoomAngle = angle;
    }
    void OpenWithMass(long double mass) {
        Open(Ves());
        Group().SpinExtEdit2->SetValue(mass);
        Ves().Y->QueryTick();  // the cell states, and with them the node
    }
    // The press, then the script read to its end or the measurement over.
    void Press(QPushButton* button, std::deque<long double> loads) {
        script_ = std::move(loads);
        button->click();
        Main().Timer3->start();
        RunUntil([this] { return !Group().Measuring(); }, 5000);
        Main().Timer3->stop();
    }
    static long double Stored(std::uint16_t address) { return Settings().GetReal24(address); }
    // The boom window's cell of length point i and angle point j: "S_mid_min".
    static QString CellName(int i, int j) {
        const QStringList points = {"min", "mid", "max"};
        return QStringLiteral("S_%1_%2").arg(points[i], points[j]);
    }
    // A Real24 keeps 16 significant bits; `numbers` of them multiplied.
    static void ExpectNear(long double stored, long double expected, int numbers = 1) {
        EXPECT_NEAR(static_cast<double>(stored), static_cast<double>(expected),
                    numbers * std::fabs(static_cast<double>(expected)) / 32768);
    }

    QObject context_;
    std::deque<long double> script_;
};

TEST_F(TestLoadTest, NormalisingScalesTheLoadNormalisationByTheMassOverTheMeanReading) {
    OpenWithMass(8);
    const Bytes before = Settings().Bytes();
    std::deque<long double> loads = kSteady;
    loads.push_back(100);  // an eleventh reading is never taken
    Press(Group().Button3, loads);
    EXPECT_EQ(script_.size(), 1u);
    EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    ExpectNear(Stored(S::LoadNorm), kLoadNorm * 8 / kSteadyMean);
    ExpectNear(Ves().Ves_Norm->Value(), Stored(S::LoadNorm));
    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
    const QString told = Group().Label11->text();
    for (const char* figure : {"6.77 ± 0.02 т", "6.73…6.80 т", "10", "1.250 → 1.478"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(figure))) << figure << " in " << told.toStdString();
    const auto sensitivities = [](const auto& bytes) {
        return std::vector<std::uint8_t>(bytes.begin() + S::LoadOffsetsBase, bytes.begin() + S::LoadOffsetsBase + 54);
    };
    EXPECT_EQ(sensitivities(Settings().Bytes()), sensitivities(before)) << "the matrix is left alone";
}

// A screen reader hears the result unasked, and the focus, which would
// otherwise pass on from the buttons that measuring takes out of use, waits
// on the result, where Tab finds it again. A refusal is its box's to tell.
TEST_F(TestLoadTest, TheResultIsAnnouncedAndTheFocusWaitsOnIt) {
    const struct {
        const char* what;
        std::deque<long double> loads;
        bool told;
    } cases[] = {
        {"a steady load", kSteady, true},
        {"a swinging load", {6.5, 7.0, 6.6, 6.9, 6.7, 6.8, 6.55, 6.95, 6.6, 6.9}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ves().close();
        dialogs_->shown.clear();
        OpenWithMass(8);
        Group().Button3->setFocus();
        AccessibilityEvents heard;
        Press(Group().Button3, c.loads);
        EXPECT_EQ(QApplication::focusWidget(), Group().Label11);
        EXPECT_EQ(Group().Label11->focusPolicy(), Qt::TabFocus);
        EXPECT_EQ(dialogs_->shown.size(), c.told ? 0 : 1) << dialogs_->shown.join(" | ").toStdString();
        if (c.told) {
            ASSERT_EQ(heard.Announced(), QStringList{Group().Label11->text()});
            EXPECT_TRUE(heard.Announced()[0].contains(QStringLiteral("Нормировка веса 1.250 → 1.478")))
                << heard.Announced()[0].toStdString();
        } else {
            EXPECT_TRUE(heard.Announced().isEmpty()) << heard.Announced().join(" | ").toStdString();
        }
    }
}

// Each refusal leaves the image and its flags as they were; one refused at
// the press takes no reading at all.
enum class LinkLoss { None, BeforeThePress, AtTheThirdReading };
struct RefusalCase {
    const char* what;
    long double mass;
    std::deque<long double> loads;
    LinkLoss linkLoss;
    const char* told;  // in the box
    bool refusedAtThePress;
};

TEST_F(TestLoadTest, AReadingThatCannotBeTrustedIsRefusedAndChangesNothing) {
    const RefusalCase cases[] = {
        {"a swinging load", 8, {6.5, 7.0, 6.6, 6.9, 6.7, 6.8, 6.55, 6.95, 6.6, 6.9}, LinkLoss::None,
         "разброс 0.18 т больше 2 % контрольного груза (0.16 т)", false},
        {"no load on the hook", 8, std::deque<long double>(10, 0.0L), LinkLoss::None, "не виден", false},
        {"no mass entered", 0, kSteady, LinkLoss::None, "Введите массу", true},
        {"a mass too light to judge", 0.01, kSteady, LinkLoss::None,
         "Контрольный груз 0.01 т слишком лёгок: его разброс не различить в сотых долях тонны. Возьмите груз не "
         "легче 0.50 т.",
         true},
        {"a mass beyond the crane's largest capacity", 30, kSteady, LinkLoss::None,
         "Масса контрольного груза 30.00 т больше наибольшей грузоподъёмности крана (25.00 т)", true},
        {"another load than the one typed", 24, kSteady, LinkLoss::None,
         "умножить на 3.55: контрольный груз не тот или не висит?", false},
        {"an empty hook that reads a little", 8, std::deque<long double>(10, 0.05L), LinkLoss::None,
         "не тот или не висит?", false},
        {"the link lost before the press", 8, kSteady, LinkLoss::BeforeThePress, "НЕТ СВЯЗИ", true},
        // Last: the link stays lost at every later tick.
        {"the link lost while measuring", 8, kSteady, LinkLoss::AtTheThirdReading, "НЕТ СВЯЗИ", false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        Ves().close();
        dialogs_->shown.clear();
        OpenWithMass(c.mass);
        const Bytes before = Settings().Bytes();
        TheCraneState().Stale = c.linkLoss == LinkLoss::BeforeThePress;
        if (c.linkLoss == LinkLoss::AtTheThirdReading)
            QObject::connect(Main().Timer3, &QTimer::timeout, &context_,
                             [this] { TheCraneState().Stale = script_.size() <= 7; });
        Press(Group().Button3, c.loads);
        TheCraneState().Stale = false;
        if (c.refusedAtThePress) {
            EXPECT_EQ(script_.size(), c.loads.size()) << "a reading was taken";
        }
        ASSERT_EQ(dialogs_->shown.size(), 1);
        EXPECT_TRUE(dialogs_->shown[0].contains(QString::fromUtf8(c.told))) << dialogs_->shown[0].toStdString();
        EXPECT_EQ(Settings().Bytes(), before);
        EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
        EXPECT_FALSE(Group().Measuring());
        EXPECT_TRUE(Group().Button3->isEnabled());
    }
}

// A factor out of all proportion is asked about, No the default (the cases
// above): a new crane whose normalisation was never found reads a test load
// so, and Yes normalises it all the same.
TEST_F(TestLoadTest, ANewCranesNormalisationIsFoundAfterTheQuestion) {
    OpenWithMass(24);
    dialogs_->asks = {true};
    Press(Group().Button3, kSteady);
    ASSERT_EQ(dialogs_->askedDefaultNo.size(), 1);
    EXPECT_TRUE(dialogs_->askedDefaultNo[0].contains(QStringLiteral("умножить на 3.55")));
    ExpectNear(Stored(S::LoadNorm), kLoadNorm * 24 / kSteadyMean, 2);
    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
}

// At a node the reading there is made right; the reference node keeps its 1
// and moves the normalisation, the others giving the change back.
struct RefineCase {
    int i, j;
    long double length, angle;  // the boom, within the tolerances of the node
};

TEST_F(TestLoadTest, RefiningAtANodeScalesTheReadingThereAlone) {
    const RefineCase cases[] = {{1, 1, 20.03, 41.5}, {2, 0, 29.96, 9}, {0, 2, 10, 70}};
    for (const RefineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "node " << c.i << ", " << c.j);
        Ves().close();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) Settings().PutReal24(S::LoadSensitivities(i, j), Sensitivity(i, j));
        Settings().PutReal24(S::LoadNorm, kLoadNorm);
        TheForms().Ves_Form->ClearRecordedMarks();
        BoomAt(c.length, c.angle);
        Open(Geometry());
        OpenWithMass(8);
        ASSERT_TRUE(Group().Button4->isEnabled());
        Press(Group().Button4, kSteady);
        EXPECT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
        const long double factor = 8 / kSteadyMean;
        const bool reference = c.i == 0 && c.j == 2;
        ExpectNear(Stored(S::LoadNorm), reference ? kLoadNorm * factor : kLoadNorm);
        EXPECT_EQ(Stored(S::LoadSensitivities(0, 2)), 1);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const long double reading = Stored(S::LoadSensitivities(i, j)) * Stored(S::LoadNorm);
                const bool refined = i == c.i && j == c.j;
                ExpectNear(reading, Sensitivity(i, j) * kLoadNorm * (refined ? factor : 1), 4);
                // The boom window shows the new matrix and marks the refined cell.
                TSpinExtEdit& cell = *Geometry().findChild<TSpinExtEdit*>(
                    QStringLiteral("S_%1_%2").arg(QStringList{"min", "mid", "max"}[i], QStringList{"min", "mid", "max"}[j]));
                EXPECT_EQ(cell.Value(), Stored(S::LoadSensitivities(i, j)));
                EXPECT_EQ(cell.palette().color(QPalette::Base) == kLime, refined) << i << ", " << j;
            }
        Geometry().close();
    }
}

// Each result is one step of the window's undo: the normalisation, and a
// refinement with all it changed in the boom window's matrix and marks.
TEST_F(TestLoadTest, EachResultIsTakenBackByOneUndo) {
    BoomAt(10, 70);  // the reference node: the normalisation and eight cells change
    Open(Geometry());
    OpenWithMass(8);
    QPushButton& undo = *Ves().findChild<QPushButton*>(QStringLiteral("ButtonUndo"));
    const Bytes opened = Settings().Bytes();
    Press(Group().Button3, kSteady);
    const Bytes normalised = Settings().Bytes();
    ASSERT_NE(normalised, opened);
    Press(Group().Button4, kSteady);
    ASSERT_NE(Settings().Bytes(), normalised);
    ASSERT_TRUE(Geometry().RefinedMarks()[0][2]);

    undo.click();
    EXPECT_EQ(Settings().Bytes(), normalised);
    EXPECT_FALSE(Geometry().RefinedMarks()[0][2]);
    EXPECT_EQ(Geometry().S_mid_mid->Value(), Stored(S::LoadSensitivities(1, 1))) << "the boom window shows it";
    undo.click();
    EXPECT_EQ(Settings().Bytes(), opened);
    EXPECT_FALSE(undo.isEnabled());
}

// A refinement undone after the boom window changed one of its cells again
// would take that change back too: the engineer is asked, with the cell
// named, and No keeps both the change and the step.
TEST_F(TestLoadTest, UndoingARefinementAsksBeforeItGoesOverALaterChangeInTheBoomWindow) {
    BoomAt(20.03, 41.5);  // the middle node
    Open(Geometry());
    OpenWithMass(8);
    QPushButton& undo = *Ves().findChild<QPushButton*>(QStringLiteral("ButtonUndo"));
    const Bytes opened = Settings().Bytes();
    Press(Group().Button4, kSteady);
    ASSERT_NE(Settings().Bytes(), opened);
    Geometry().S_mid_mid->SetValue(0.45L);
    const Bytes edited = Settings().Bytes();
    const QString question = QStringLiteral(
        "После этого изменения изменено в другом окне:\n«Стрела крана», чувствительность в точке 20.00 м, 40.0°: "
        "0.450\nОтмена вернёт и это к прежнему. Отменить?");

    dialogs_->shown.clear();
    dialogs_->asks = {false};
    undo.click();
    EXPECT_EQ(dialogs_->shown, QStringList{question});
    EXPECT_EQ(dialogs_->askedDefaultNo, QStringList{question});
    EXPECT_EQ(Settings().Bytes(), edited);
    EXPECT_TRUE(undo.isEnabled());

    dialogs_->asks = {true};
    undo.click();
    EXPECT_EQ(Settings().Bytes(), opened);
    EXPECT_FALSE(Geometry().RefinedMarks()[1][1]);
}

// An undone refinement leaves the image with a matrix the recorder does not
// hold: the settings are to be written and saved again, as after any change.
TEST_F(TestLoadTest, UndoingARefinementLeavesTheSettingsToBeWrittenAgain) {
    BoomAt(20.03, 41.5);  // the middle node: its cell alone changes, not the normalisation
    Open(Geometry());
    OpenWithMass(8);
    const Bytes opened = Settings().Bytes();
    Press(Group().Button4, kSteady);
    ASSERT_NE(Settings().Bytes(), opened);
    ClearFlags();  // the refined matrix written to the recorder and saved

    Ves().findChild<QPushButton*>(QStringLiteral("ButtonUndo"))->click();
    EXPECT_EQ(Settings().Bytes(), opened);
    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
    Main().Status->Refresh();
    EXPECT_EQ(Main().Status->RecorderMark->text(), StatusLine::RecorderChanged);
}

// Node after node: each refined node stays marked in the boom window, and an
// undo takes back the last node's mark alone.
TEST_F(TestLoadTest, ALaterRefinementKeepsTheEarlierNodesMarked) {
    Open(Geometry());
    BoomAt(20.03, 41.5);
    OpenWithMass(8);
    Press(Group().Button4, kSteady);
    BoomAt(29.96, 9);
    Ves().Y->QueryTick();
    ASSERT_TRUE(Group().Button4->isEnabled());
    Press(Group().Button4, kSteady);
    ASSERT_TRUE(dialogs_->shown.isEmpty()) << dialogs_->shown.join(" | ").toStdString();
    const auto marked = [] {
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (Geometry().findChild<TSpinExtEdit*>(CellName(i, j))->palette().color(QPalette::Base) == kLime)
                    cells.emplace_back(i, j);
        return cells;
    };
    EXPECT_EQ(marked(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 0}}));

    Ves().findChild<QPushButton*>(QStringLiteral("ButtonUndo"))->click();
    EXPECT_EQ(marked(), (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(TestLoadTest, TheWindowWithItsTestLoadFitsASmallScreen) {
    OpenWithMass(8);
    const QSize size = Ves().frameGeometry().size();
    std::printf("weight window: %d x %d\n", size.width(), size.height());
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 600 - 30);  // with the title bar
    // Every control of the group stands whole inside the window, and a screen
    // reader names each by the caption the engineer reads beside or on it.
    TestLoadGroup& group = Group();
    for (QWidget* control : std::initializer_list<QWidget*>{&group, group.Label12, group.SpinExtEdit2, group.Button3,
                                                            group.Button4, group.Label11}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->isVisible());
        EXPECT_TRUE(Ves().rect().contains(QRect(control->mapTo(&Ves(), QPoint(0, 0)), control->size())));
    }
    EXPECT_FALSE(group.title().isEmpty());
    EXPECT_EQ(group.accessibleName(), group.title());
    EXPECT_EQ(group.Label12->buddy(), group.SpinExtEdit2);
    EXPECT_FALSE(group.Label12->text().isEmpty());
    EXPECT_EQ(group.SpinExtEdit2->accessibleName(), group.Label12->text());
    for (const QPushButton* button : {group.Button3, group.Button4}) {
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_EQ(button->accessibleName(), button->text());
    }
    EXPECT_NE(group.Button3->text(), group.Button4->text());
}

TEST_F(TestLoadTest, RefiningNeedsTheBoomAtANodeAndTheCylinderPressure) {
    OpenWithMass(8);
    EXPECT_FALSE(Group().Button4->isEnabled()) << "between the nodes";
    EXPECT_TRUE(Group().Button3->isEnabled());
    BoomAt(20, 40);
    Ves().Y->QueryTick();
    EXPECT_TRUE(Group().Button4->isEnabled());
    Settings().PutByte(S::LoadByPressure, 0);
    Ves().Y->QueryTick();
    EXPECT_FALSE(Group().Button4->isEnabled()) << "the rope force has one sensitivity: normalising is its refinement";
}

// Between the nodes too: a boom that luffs while the load is read had it read
// at no one place.
TEST_F(TestLoadTest, ABoomThatMovesWhileNormalisingChangesNothing) {
    OpenWithMass(8);
    const Bytes before = Settings().Bytes();
    QObject::connect(Main().Timer3, &QTimer::timeout, &context_, [this] {
        if (script_.size() == 5) BoomAt(15, 26);
    });
    Press(Group().Button3, kSteady);
    ASSERT_EQ(dialogs_->shown.size(), 1);
    EXPECT_TRUE(dialogs_->shown[0].contains(QStringLiteral("Стрела двигалась"))) << dialogs_->shown[0].toStdString();
    EXPECT_TRUE(dialogs_->shown[0].contains(QStringLiteral("угол на 1.0°"))) << dialogs_->shown[0].toStdString();
    EXPECT_EQ(Settings().Bytes(), before);
    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
}

TEST_F(TestLoadTest, ABoomThatLeavesItsNodeWhileMeasuringChangesNothing) {
    BoomAt(20, 40);
    OpenWithMass(8);
    const Bytes before = Settings().Bytes();
    QObject::connect(Main().Timer3, &QTimer::timeout, &context_, [this] {
        if (script_.size() == 5) {
            BoomAt(20, 45);
            Ves().Y->QueryTick();
        }
    });
    Press(Group().Button4, kSteady);
    ASSERT_EQ(dialogs_->shown.size(), 1);
    EXPECT_TRUE(dialogs_->shown[0].contains(QStringLiteral("ушла из точки")));
    EXPECT_EQ(Settings().Bytes(), before);
}

TEST_F(TestLoadTest, TheMassIsKeptAndClosingTheWindowGivesUpAMeasurement) {
    OpenWithMass(8);
    script_ = kSteady;
    Group().Button3->click();
    EXPECT_TRUE(Group().Measuring());
    EXPECT_FALSE(Group().Button3->isEnabled());
    const Bytes before = Settings().Bytes();
    Ves().close();
    EXPECT_FALSE(Group().Measuring());
    Main().Timer3->start();
    QTest::qWait(100);
    Main().Timer3->stop();
    EXPECT_EQ(Settings().Bytes(), before);
    Open(Ves());
    EXPECT_EQ(Group().SpinExtEdit2->Value(), 8);
}

}  // namespace
}  // namespace kbln::test
