// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/ThreePointForm.cpp with windows/Just_Dlina_.cpp, windows/Just_Ugol_.cpp,
// windows/Just_Azimut_.cpp and windows/LiveSampler.cpp.
// The three calibration windows of boom length, boom angle and azimuth: their
// bindings, what a show loads, recording with its confirmation and colours,
// the acceptance check on every close, whoever asks for it, the azimuth over
// the window's own edits, and the reference displays that follow a change of
// the geometry window's points.

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <array>
#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>

#include "settings/Layout.h"
#include "tests/support/AccessibilityEvents.h"
#include "tests/windows/ProgramFixture.h"
#include "tests/windows/ThreePointWindows.h"
#include "windows/Geometry_.h"
#include "windows/LinkWatch.h"

namespace kbln::test {
namespace {

namespace S = SettingsAddr;

const QColor kLime(0, 255, 0);

// What each window is bound to and how it behaves, as the recorder's layout
// and the calibration procedure have it.
struct WindowCase {
    const char* caption;
    Form* (*window)();
    std::array<std::uint16_t, 3> voltages;
    std::array<long double, 3> voltageMax;
    std::array<std::uint16_t, 3> references;
    bool referencesEdited;
    long double CraneState::*volts;
    long double CraneState::*measured;  // nullptr: the window's own azimuth
    const char* confirmation;
    QColor recorded;  // the voltage edit's colour after a recording that wrote
    bool aquaEvenUnwritten;
    bool placesItself;
    // A live measured value and a reference value with the texts they show as.
    long double measuredValue;
    const char* measuredText;
    long double referenceValue;
    const char* referenceText;
    std::uint16_t toleranceMin;  // the sensor's tolerances in the sensors window; the max 3 bytes on
};
const WindowCase kWindows[] = {
    {"Юстировка длины стрелы", Length, {4096, 4099, 4102}, {20, 20, 20}, {514, 517, 520}, false,
     &CraneState::LengthVolts, &CraneState::BoomLength, "Вы уверены в правильности длины стрелы ?", kLime, false,
     false, 17.5, "  17.50 m ", 12.25, "  12.25 m ", 2903},
    {"Юстировка угла стрелы", Angle, {4186, 4189, 4192}, {9999, 999, 9999}, {523, 526, 529}, false,
     &CraneState::AngleVolts, &CraneState::BoomAngle, "Вы уверены в правильности угла стрелы ?", kLime, false,
     false, 45.25, "  45.3° ", 70, "  70.0° ", 2909},
    {"Юстировка азимута", Azimuth, {4375, 4378, 4381}, {9999, 9999, 9999}, {4384, 4387, 4390}, true,
     &CraneState::AzimuthVolts, nullptr, "Вы уверены в правильности азимута ?", kAqua, true, true, 0, nullptr, 90,
     "    90°", 2915},
};

void PutVoltages(const WindowCase& c, std::array<long double, 3> volts) {
    for (int k = 0; k < 3; ++k) Settings().PutReal24(c.voltages[k], volts[k]);
}
void PutTolerances(const WindowCase& c, long double min, long double max) {
    Settings().PutReal24(c.toleranceMin, min);
    Settings().PutReal24(c.toleranceMin + 3, max);
}

TSpinExtEdit& VoltageEdit(Form& w, int k) {
    TSpinExtEdit* edits[] = {w.X1, w.X2, w.X3};
    return *edits[k];
}
QPushButton& RecordButton(Form& w, int k) {
    QPushButton* buttons[] = {w.Button1, w.Button2, w.Button3};
    return *buttons[k];
}

class ThreePointFormsTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ClearFlags();
    }

    static Bytes Image() { return Settings().Bytes(); }

    // A fresh program (a recording's colour lasts as long as it does) with
    // `c`'s window shown over the voltages 0.25, 1 and 4.5 V, the sensor
    // without tolerances and `live` on the display.
    static Form& ShowFresh(const WindowCase& c, long double live) {
        DestroyForms();
        CreateForms();
        Form& w = *c.window();
        PutVoltages(c, {0.25L, 1.0L, 4.5L});
        PutTolerances(c, 0, 0);
        TheCraneState().*c.volts = live;
        w.show();
        return w;
    }

    // The image differs from `before` at most in the three bytes at `address`.
    static void ExpectOnlyChanged(const Bytes& before, std::uint16_t address) {
        const Bytes now = Image();
        for (std::size_t a = 0; a < now.size(); ++a) {
            if (a >= address && a < address + 3u) continue;
            ASSERT_EQ(now[a], before[a]) << "touched " << a;
        }
    }
};

// --- the bindings --------------------------------------------------------------

TEST_F(ThreePointFormsTest, EachWindowIsBoundToItsOwnFields) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.caption);
        Form& w = *c.window();
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        ASSERT_EQ(w.VoltageBindings().size(), 3u);
        ASSERT_EQ(w.EditedReferenceBindings().size(), c.referencesEdited ? 3u : 0u);
        ASSERT_EQ(w.ShownReferenceBindings().size(), c.referencesEdited ? 0u : 3u);
        for (int k = 0; k < 3; ++k) {
            Settings().PutReal24(c.voltages[k], 1.5L + k);
            Settings().PutReal24(c.references[k], 10.0L + k);
        }
        ClearFlags();
        w.show();
        EXPECT_EQ(CurrentFlags(), (Flags{false, false})) << "a show stores nothing";
        for (int k = 0; k < 3; ++k) {
            const EditBinding<Form>& b = w.VoltageBindings()[k];
            TSpinExtEdit& edit = *(w.*b.control);
            EXPECT_EQ(&edit, &VoltageEdit(w, k));
            EXPECT_EQ(edit.text(), QStringLiteral(" %1.50 V").arg(k + 1));
            EXPECT_EQ(edit.ValueStep(), 0.01L);
            const Bytes before = Image();
            edit.SetValue(1e9);
            EXPECT_EQ(edit.Value(), c.voltageMax[k]) << "point " << k + 1;
            EXPECT_EQ(Settings().GetReal24(c.voltages[k]), c.voltageMax[k]);
            edit.SetValue(0);
            EXPECT_EQ(edit.Value(), 0.000001L) << "a voltage is never 0";
            ExpectOnlyChanged(before, c.voltages[k]);
        }
        for (std::size_t k = 0; k < w.EditedReferenceBindings().size(); ++k) {
            TSpinExtEdit& edit = *(w.*w.EditedReferenceBindings()[k].control);
            EXPECT_EQ(edit.Value(), 10.0L + k);
            EXPECT_EQ(edit.ValueStep(), 1.0L);
            const Bytes before = Image();
            const QColor normal = Background(edit);
            edit.SetValue(400);
            EXPECT_EQ(edit.Value(), 360);
            EXPECT_EQ(Settings().GetReal24(c.references[k]), 360);
            edit.SetValue(-5);
            EXPECT_EQ(edit.Value(), 0.000001L);
            ExpectOnlyChanged(before, c.references[k]);
            EXPECT_EQ(Background(edit), normal) << "a reference is not coloured";
        }
        for (std::size_t k = 0; k < w.ShownReferenceBindings().size(); ++k)
            EXPECT_EQ((w.*w.ShownReferenceBindings()[k].control)->Value(), 10.0L + k);
    }
}

TEST_F(ThreePointFormsTest, EveryControlCarriesItsNameAndAHumanOne) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.caption);
        Form& w = *c.window();
        QStringList names = {"ExtText1", "Y", "X1", "X2", "X3", "Button1", "Button2", "Button3", "Button4",
                             "Label1", "Label2", "Label3", "Label4"};
        names << (c.referencesEdited ? QStringList{"y1", "y2", "y3"} : QStringList{"Y1", "Y2", "Y3"});
        for (const QString& name : names) {
            const QWidget* control = w.findChild<QWidget*>(name);
            ASSERT_NE(control, nullptr) << name.toStdString();
            EXPECT_TRUE(control->accessibleDescription().isEmpty()) << name.toStdString();
            EXPECT_FALSE(control->accessibleName().isEmpty()) << name.toStdString();
        }
        EXPECT_EQ(w.Label1->text(), "Текущее напряжение датчика:");
        EXPECT_EQ(w.Label3->text(), "Точки юстировки:");
        EXPECT_EQ(w.Label4->text(), "Записано Вольт:");
        for (int k = 0; k < 3; ++k) EXPECT_EQ(RecordButton(w, k).text(), "ЗАПИСАТЬ !");
        EXPECT_EQ(w.Button4->text(), "ЗАКРЫТЬ");
    }
    EXPECT_EQ(Length()->Label2->text(), "Длина стрелы:");
    EXPECT_EQ(Angle()->Label2->text(), "Угол стрелы:");
    EXPECT_EQ(Azimuth()->Label2->text(), "Азимут:");
    EXPECT_EQ(Length()->Image1, nullptr);
    EXPECT_NE(Angle()->Image1, nullptr);
    EXPECT_NE(Azimuth()->Image1, nullptr);
}

// --- showing -----------------------------------------------------------------

TEST_F(ThreePointFormsTest, AShowQueriesTheLiveVoltageAndLoadsTheReferences) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.caption);
        Form& w = *c.window();
        EXPECT_FALSE(w.ExtText1->isEnabled()) << "silent until first shown";
        TheCraneState().*c.volts = 3.456L;
        if (c.measured) TheCraneState().*c.measured = c.measuredValue;
        PutVoltages(c, {1, 2, 3});
        Settings().PutReal24(c.references[1], c.referenceValue);
        w.move(5, 5);
        w.show();
        EXPECT_TRUE(w.ExtText1->isEnabled());
        EXPECT_EQ(w.ExtText1->text(), "  3.46 V ");
        EXPECT_EQ(w.ExtText1->QueryInterval(), 250);
        EXPECT_TRUE(w.ExtText1->AutoQuery());
        if (c.measured) {
            EXPECT_EQ(w.Y->text(), c.measuredText);
        }
        QWidget* reference = c.referencesEdited ? static_cast<QWidget*>(w.y2) : w.Y2;
        EXPECT_EQ(reference->property("text").toString(), c.referenceText);
        EXPECT_EQ(w.focusWidget(), w.Button4);
        const QSize frame = w.frameGeometry().size();
        const QPoint centred((screen.width() - frame.width()) / 2, (screen.height() - frame.height() - 30) / 2);
        // The fixed place is kept where the window fits there, else it moves just inside the screen.
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint fixed(std::min(5, free.right() + 1 - frame.width()), std::min(5, free.bottom() + 1 - frame.height()));
        EXPECT_EQ(w.pos(), c.placesItself ? centred : fixed);
        EXPECT_LE(frame.width(), 1366);
        EXPECT_LE(frame.height(), 768);
        // The live display follows the crane state at its own pace.
        TheCraneState().*c.volts = 1.25L;
        EXPECT_TRUE(RunUntil([&] { return w.ExtText1->text() == "  1.25 V "; }));
        w.close();
        ASSERT_FALSE(w.isVisible());
    }
}

// --- the acceptance check ------------------------------------------------------

struct OrderCase {
    std::array<long double, 3> volts;
    bool closes;
};
const OrderCase kOrders[] = {
    {{0.50, 2.10, 4.30}, true},   // rising
    {{4.30, 2.10, 0.50}, true},   // falling
    {{2.10, 2.10, 4.30}, false},  // X2 equal to X1
    {{0.50, 4.30, 4.30}, false},  // X2 equal to X3
    {{4.30, 0.50, 4.30}, false},  // X1 equal to X3
    {{2.10, 2.10, 2.10}, false},
    {{1.0, 3.0, 2.0}, false},
    {{3.0, 1.0, 2.0}, false},
};

TEST_F(ThreePointFormsTest, AWindowClosesOnlyWhenItsVoltagesRiseOrFallStrictly) {
    for (const WindowCase& c : kWindows) {
        for (const OrderCase& o : kOrders) {
            SCOPED_TRACE(testing::Message() << c.caption << ": " << static_cast<double>(o.volts[0]) << ", "
                                            << static_cast<double>(o.volts[1]) << ", "
                                            << static_cast<double>(o.volts[2]));
            Form& w = *c.window();
            TheCraneState().*c.volts = 2.75L;
            PutVoltages(c, o.volts);
            w.show();
            ClearFlags();
            const Bytes before = Image();
            dialogs_->shown.clear();
            dialogs_->beeps = 0;
            w.Button4->click();
            EXPECT_EQ(w.isVisible(), !o.closes);
            EXPECT_EQ(dialogs_->beeps, o.closes ? 0 : 1);
            EXPECT_EQ(dialogs_->shown, o.closes ? QStringList{} : QStringList{kRepeat});
            EXPECT_EQ(Image(), before);
            EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
            // A closed window no longer queries; a refused one goes on.
            EXPECT_EQ(w.ExtText1->isEnabled(), !o.closes);
            EXPECT_EQ(w.ExtText1->text(), o.closes ? "  0.00 V " : "  2.75 V ");
            if (w.isVisible()) {
                PutVoltages(c, {1, 2, 3});
                TSpinExtEdit::InitAll(w);
                w.close();
            }
            ASSERT_FALSE(w.isVisible());
        }
    }
}

TEST_F(ThreePointFormsTest, AClosedWindowKeepsItsLastMeasuredValue) {
    Form& w = *Length();
    TheCraneState().BoomLength = 21.5L;
    PutVoltages(kWindows[0], {1, 2, 3});
    w.show();
    TheCraneState().BoomLength = 30;
    w.close();
    ASSERT_FALSE(w.isVisible());
    EXPECT_EQ(w.Y->text(), "  21.50 m ");
}

// The registration check and a settings load close the windows from outside;
// each window answers for itself.
TEST_F(ThreePointFormsTest, ACloseFromAnotherWindowPassesThroughTheCheck) {
    PutVoltages(kWindows[0], {0.5, 2.1, 4.3});
    PutVoltages(kWindows[1], {1.0, 3.0, 2.0});
    PutVoltages(kWindows[2], {4.3, 2.1, 0.5});
    for (const WindowCase& c : kWindows) c.window()->show();
    Main().CloseSetupWindows();
    EXPECT_FALSE(Length()->isVisible());
    EXPECT_TRUE(Angle()->isVisible());
    EXPECT_FALSE(Azimuth()->isVisible());
    EXPECT_EQ(dialogs_->shown, QStringList{kRepeat});
    EXPECT_EQ(dialogs_->beeps, 1);
}

// --- recording -----------------------------------------------------------------

struct RecordCase {
    const char* what;
    bool confirmed;
    long double stored;  // the point's voltage before
    long double live;
    long double recorded;  // the edit's value after
    bool written;
};
const RecordCase kRecords[] = {
    {"a new voltage", true, 2.5L, 3.75L, 3.75L, true},
    {"a voltage of 0 is kept at the lower limit", true, 2.5L, 0, 0.000001L, true},
    // the value follows silently, but the shown text and the image stay
    {"a voltage with the same text", true, 2.5L, 2.504L, 2.504L, false},
    {"declined", false, 2.5L, 3.75L, 2.5L, false},
};

TEST_F(ThreePointFormsTest, RecordingStoresTheMeasuredVoltageAfterTheConfirmation) {
    for (const WindowCase& c : kWindows) {
        for (const RecordCase& r : kRecords) {
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(testing::Message() << c.caption << ", " << r.what << ", point " << k + 1);
                DestroyForms();
                CreateForms();  // colours last as long as the program: each case starts a fresh one
                Form& w = *c.window();
                // The other points hold voltages of their own and the sensor
                // has no tolerances set: a sound recording, which asks nothing more.
                PutVoltages(c, {0.25L, 0.5L, 0.75L});
                PutTolerances(c, 0, 0);
                Settings().PutReal24(c.voltages[k], r.stored);
                // What the display showed before the press is not recorded:
                // the measurements after the confirmation are.
                TheCraneState().*c.volts = 9.99L;
                w.show();
                TheCraneState().*c.volts = r.live;
                TSpinExtEdit& edit = VoltageEdit(w, k);
                const QColor normal = Background(edit);
                ClearFlags();
                const Bytes before = Image();
                dialogs_->shown.clear();
                dialogs_->asks = {r.confirmed};
                RecordButton(w, k).click();
                Measure(kRecordingMeasurements);
                EXPECT_EQ(dialogs_->shown, QStringList{QString::fromUtf8(c.confirmation)});
                EXPECT_EQ(edit.Value(), r.recorded);
                ExpectOnlyChanged(before, c.voltages[k]);
                EXPECT_EQ(Image() != before, r.written);
                EXPECT_EQ(CurrentFlags(), (Flags{r.written, r.written}));
                if (r.written) {
                    EXPECT_NEAR(Settings().GetReal24(c.voltages[k]), r.recorded, r.recorded / 32768);
                }
                const bool coloured = r.confirmed && (r.written || c.aquaEvenUnwritten);
                EXPECT_EQ(Background(edit), coloured ? c.recorded : normal);
                for (int other = 0; other < 3; ++other)
                    if (other != k) {
                        EXPECT_EQ(Background(VoltageEdit(w, other)), normal);
                    }
            }
        }
    }
}

// The recording is the mean of the five measurements after the confirmation,
// counted on the pressed button; a recorder that stops answering halfway, or
// a sensor that still moves, records nothing and says why.
struct SampleCase {
    const char* what;
    std::array<long double, kRecordingMeasurements> volts;
    int staleFrom;      // the measurement from which the recorder no longer answers; -1: never
    const char* told;   // nullptr: the mean recorded
};
const SampleCase kSamples[] = {
    {"steady, a count of noise either way", {2.5000, 2.5025, 2.4975, 2.5050, 2.5000}, -1, nullptr},
    {"a recorder that froze at the third", {2.66, 2.66, 2.66, 2.66, 2.66}, 2, "НЕТ СВЯЗИ С РЕГИСТРАТОРОМ"},
    {"a boom still telescoping", {2.50, 2.53, 2.56, 2.59, 2.62}, -1,
     "Напряжение не установилось: за 5 измерений от 2.500 до 2.620 V, разброс 0.047 V больше 0.010 V"},
};

TEST_F(ThreePointFormsTest, ARecordingIsTheMeanOfFiveAnsweredSteadyMeasurements) {
    for (const WindowCase& c : kWindows) {
        for (const SampleCase& sample : kSamples) {
            SCOPED_TRACE(testing::Message() << c.caption << ", " << sample.what);
            Form& w = ShowFresh(c, 3.0L);  // what the display shows at the press
            ClearFlags();
            const Bytes before = Image();
            dialogs_->shown.clear();
            dialogs_->asks = {true};
            RecordButton(w, 1).click();
            long double sum = 0;
            for (int n = 0; n < static_cast<int>(kRecordingMeasurements); ++n) {
                TheCraneState().*c.volts = sample.volts[n];
                TheCraneState().Stale = sample.staleFrom >= 0 && n >= sample.staleFrom;
                sum += sample.volts[n];
                // Until the sample is complete or lost, no point can be recorded.
                const bool sampling = sample.staleFrom < 0 || n <= sample.staleFrom;
                EXPECT_EQ(RecordButton(w, 0).isEnabled() || RecordButton(w, 1).isEnabled(), !sampling) << n;
                Measure();
                if (n == 0) {
                    EXPECT_EQ(RecordButton(w, 1).text(), QStringLiteral("Измерение: 1 из 5…"));
                }
            }
            TheCraneState().Stale = false;
            Measure(3);  // nothing more is taken
            ASSERT_EQ(dialogs_->shown.size(), sample.told ? 2 : 1);
            EXPECT_EQ(dialogs_->shown[0], QString::fromUtf8(c.confirmation));
            if (sample.told) {
                EXPECT_TRUE(dialogs_->shown[1].contains(QString::fromUtf8(sample.told))) << dialogs_->shown[1].toStdString();
                EXPECT_EQ(Image(), before);
                EXPECT_EQ(VoltageEdit(w, 1).Value(), 1.0L);
            } else {
                const long double mean = sum / kRecordingMeasurements;
                EXPECT_NEAR(static_cast<double>(Settings().GetReal24(c.voltages[1])), static_cast<double>(mean), 1e-4);
            }
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(RecordButton(w, k).text(), QStringLiteral("ЗАПИСАТЬ !"));
                EXPECT_TRUE(RecordButton(w, k).isEnabled());
            }
        }
    }
}

// What a recording stored is announced with its point and its reference; a
// recording refused (a sensor still moving) is its box's to tell.
TEST_F(ThreePointFormsTest, ARecordingIsAnnouncedWithItsPointAndVoltage) {
    for (const WindowCase& c : kWindows) {
        for (const bool steady : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.caption << (steady ? ", steady" : ", moving"));
            Form& w = ShowFresh(c, 3.0L);
            dialogs_->shown.clear();
            dialogs_->asks = {true};
            AccessibilityEvents heard;
            RecordButton(w, 1).click();
            for (int n = 0; n < static_cast<int>(kRecordingMeasurements); ++n) {
                TheCraneState().*c.volts = steady ? 2.5L : 2.0L + 0.2L * n;
                Measure();
            }
            const QString reference = c.referencesEdited ? w.y2->text().trimmed() : w.Y2->text().trimmed();
            if (steady)
                EXPECT_EQ(heard.Announced(), QStringList{"Точка 2 (" + reference + "): записано 2.50 V"});
            else
                EXPECT_TRUE(heard.Announced().isEmpty()) << heard.Announced().join(" | ").toStdString();
            EXPECT_EQ(dialogs_->shown.size(), steady ? 1 : 2) << dialogs_->shown.join(" | ").toStdString();
        }
    }
}

// The last measurement of a sample hands it to the window to judge after
// that measurement's tick: until then the recording is under way (whoever
// waits for its result waits on), and a window closed in between records
// nothing.
TEST_F(ThreePointFormsTest, ARecordingIsUnderWayUntilItsSampleIsJudged) {
    const WindowCase& c = kWindows[0];
    for (const bool closedMeanwhile : {false, true}) {
        SCOPED_TRACE(closedMeanwhile ? "closed before the judgement" : "judged");
        Form& w = ShowFresh(c, 2.5L);
        const Bytes before = Image();
        dialogs_->asks = {true};
        RecordButton(w, 1).click();
        for (std::size_t n = 0; n < kRecordingMeasurements; ++n) emit TheMeasurements().Measured();
        EXPECT_TRUE(w.Recording()) << "the complete sample is not judged yet";
        if (closedMeanwhile) w.close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.Recording());
        if (closedMeanwhile)
            EXPECT_EQ(Image(), before);
        else
            EXPECT_NEAR(static_cast<double>(Settings().GetReal24(c.voltages[1])), 2.5, 1e-4);
    }
}

// A window closed while it samples records nothing of the measurements that follow.
TEST_F(ThreePointFormsTest, ClosingTheWindowGivesUpARecording) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.caption);
        Form& w = *c.window();
        PutVoltages(c, {0.25L, 1.0L, 4.5L});
        TheCraneState().*c.volts = 2.5L;
        w.show();
        ClearFlags();
        const Bytes before = Image();
        dialogs_->asks = {true};
        RecordButton(w, 1).click();
        Measure(2);
        w.close();
        ASSERT_FALSE(w.isVisible());
        Measure(kRecordingMeasurements);
        EXPECT_EQ(Image(), before);
        EXPECT_FALSE(w.Recording());
    }
}

// A voltage that makes no curve asks once more, with the figures, after the
// window's own confirmation; Нет stores nothing. Voltages are judged as the
// window shows them, to the hundredth.
struct DoubtCase {
    const char* what;
    std::array<long double, 3> stored;
    long double min, max;  // the sensor's tolerances
    int point;             // 0, 1 or 2
    long double live;
    const char* doubt;  // what the question says of the voltage; nullptr: a sound one, nothing more asked
};
const DoubtCase kDoubts[] = {
    {"above the tolerances", {1, 2, 3}, 0.5, 9.5, 1, 9.87, "напряжение 9.87 V вне допуска датчика 0.50…9.50 V"},
    {"below the tolerances", {1, 2, 3}, 0.5, 9.5, 0, 0.3, "напряжение 0.30 V вне допуска датчика 0.50…9.50 V"},
    {"at the tolerance as shown", {1, 2, 3}, 0.5, 9.5, 2, 9.504, nullptr},
    {"as another point shows it", {1, 2, 3}, 0.5, 9.5, 1, 1.004, "напряжение 1.00 V равно напряжению точки 1"},
    {"as two points show it", {4, 2, 4}, 0.5, 9.5, 1, 3.996, "напряжение 4.00 V равно напряжению точек 1 и 3"},
    {"outside and as another", {1, 2, 9.87}, 0.5, 9.5, 0, 9.87,
     "напряжение 9.87 V вне допуска датчика 0.50…9.50 V и равно напряжению точки 3"},
    {"within and apart", {1, 2, 3}, 0.5, 9.5, 1, 2.5, nullptr},
    {"no tolerances set", {1, 2, 3}, 0, 0, 1, 15, nullptr},
};

TEST_F(ThreePointFormsTest, ADoubtfulVoltageAsksWithTheFiguresAndNoStoresNothing) {
    for (const WindowCase& c : kWindows) {
        Form& w = *c.window();
        for (int k = 0; k < 3; ++k) Settings().PutReal24(c.references[k], c.referenceValue);
        w.show();
        for (const DoubtCase& d : kDoubts) {
            // The confirmation declined; then the question, if any, answered Нет and Да.
            for (const std::deque<bool>& answers : {std::deque<bool>{false}, {true, false}, {true, true}}) {
                SCOPED_TRACE(testing::Message() << c.caption << ", " << d.what << ", answers " << answers.size());
                PutVoltages(c, d.stored);
                PutTolerances(c, d.min, d.max);
                w.ShowImage();
                TheCraneState().*c.volts = d.live;
                w.ExtText1->QueryTick();
                TSpinExtEdit& edit = VoltageEdit(w, d.point);
                const QColor colour = Background(edit);
                ClearFlags();
                const Bytes before = Image();
                dialogs_->shown.clear();
                dialogs_->asks = answers;
                RecordButton(w, d.point).click();
                Measure(kRecordingMeasurements);
                QStringList asked{QString::fromUtf8(c.confirmation)};
                if (answers.front() && d.doubt)
                    asked << QStringLiteral("Точка %1 (%2): %3. Записать?")
                                 .arg(d.point + 1)
                                 .arg(QString::fromUtf8(c.referenceText).trimmed(), QString::fromUtf8(d.doubt));
                EXPECT_EQ(dialogs_->shown, asked);
                const bool stored = answers.front() && (!d.doubt || (answers.size() > 1 && answers[1]));
                if (stored) {
                    EXPECT_NEAR(Settings().GetReal24(c.voltages[d.point]), d.live, d.live / 32768);
                    EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
                } else {
                    EXPECT_EQ(Image(), before);
                    EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
                    EXPECT_EQ(edit.Value(), d.stored[d.point]);
                    EXPECT_EQ(Background(edit), colour);
                }
            }
        }
    }
}

// While the link is lost the display shows no reading: a press records
// nothing and says why, before any question; once the recorder answers again
// the press asks as always.
TEST_F(ThreePointFormsTest, NothingIsRecordedWhileTheLinkIsLost) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.caption);
        Form& w = *c.window();
        TheCraneState().*c.volts = 2.34L;
        w.show();
        TheCraneState().Stale = true;
        w.ExtText1->QueryTick();
        ASSERT_TRUE(w.ExtText1->text().contains(TExtText::NoDataText));
        ClearFlags();
        const Bytes before = Image();
        const long double kept = VoltageEdit(w, 0).Value();
        dialogs_->shown.clear();
        dialogs_->asks = {true};
        RecordButton(w, 0).click();
        EXPECT_EQ(dialogs_->shown, QStringList{LinkWatch::NothingToRecord});
        EXPECT_EQ(VoltageEdit(w, 0).Value(), kept);
        EXPECT_EQ(Image(), before);
        EXPECT_EQ(CurrentFlags(), (Flags{false, false}));
        TheCraneState().Stale = false;
        w.ExtText1->QueryTick();
        dialogs_->shown.clear();
        RecordButton(w, 0).click();
        Measure(kRecordingMeasurements);
        EXPECT_EQ(dialogs_->shown, QStringList{QString::fromUtf8(c.confirmation)});
        EXPECT_EQ(VoltageEdit(w, 0).Value(), 2.34L);
        w.close();
    }
}

TEST_F(ThreePointFormsTest, TypingAVoltageWritesItAndTheColourLastsTheProgram) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.caption);
        Form& w = *c.window();
        PutVoltages(c, {1, 2, 3});
        Open(w);
        ClearFlags();
        const Bytes before = Image();
        TypeAndEnter(*w.X1, QStringLiteral("0,75"));
        EXPECT_EQ(w.X1->Value(), 0.75L);
        EXPECT_EQ(Settings().GetReal24(c.voltages[0]), 0.75L);
        ExpectOnlyChanged(before, c.voltages[0]);
        EXPECT_EQ(CurrentFlags(), (Flags{true, true}));
        EXPECT_EQ(Background(*w.X1), kLime);
        w.close();
        ASSERT_FALSE(w.isVisible());
        w.show();
        EXPECT_EQ(Background(*w.X1), kLime) << "the colour outlives the close";
        EXPECT_NE(Background(*w.X2), kLime);
        w.close();
    }
}

// Closing by the title bar asks before the field loses the focus: what was
// typed there counts, for the check and for the image.
TEST_F(ThreePointFormsTest, AVoltageTypedAndNotAppliedCountsWhenTheWindowCloses) {
    const WindowCase& c = kWindows[0];
    Form& w = *c.window();
    PutVoltages(c, {1, 2, 3});
    Open(w);
    Type(*w.X2, QStringLiteral("5"));
    ASSERT_TRUE(w.X2->isModified());
    w.close();
    EXPECT_TRUE(w.isVisible()) << "1, 5, 3 is no order";
    EXPECT_EQ(Settings().GetReal24(c.voltages[1]), 5);
    EXPECT_EQ(dialogs_->shown, QStringList{kRepeat});
    w.X2->SetValue(2.5L);
    w.close();
    EXPECT_FALSE(w.isVisible());
}

// --- the azimuth display -------------------------------------------------------

TEST_F(ThreePointFormsTest, TheAzimuthFollowsTheWindowsOwnEditsAndStaysWithinTheCircle) {
    const WindowCase& c = kWindows[2];
    PutVoltages(c, {1, 2, 3});
    for (int k = 0; k < 3; ++k) Settings().PutReal24(c.references[k], 30 + 150 * k);
    Form& w = *Azimuth();
    w.show();
    // What the live measurement computed, and what is stored, play no part.
    TheCraneState().Azimuth = 77;
    Settings().PutReal24(c.references[1], 90);
    // The curve through (1 V, 30°), (2 V, 180°), (3 V, 330°) is the line 150 x - 120.
    const struct {
        long double volts, azimuth;
    } readings[] = {{-5, 0}, {0, 0}, {0.5, 0}, {1, 30}, {1.5, 105}, {2, 180}, {3, 330}, {3.5, 360}, {100, 360}};
    for (const auto& r : readings) {
        TheCraneState().AzimuthVolts = r.volts;
        w.ExtText1->QueryTick();
        EXPECT_NEAR(w.Y->Value(), r.azimuth, 1e-9) << static_cast<double>(r.volts) << " V";
    }
    // A new azimuth typed into the window counts at the next query.
    w.y2->SetValue(90);
    TheCraneState().AzimuthVolts = 2;
    w.ExtText1->QueryTick();
    EXPECT_NEAR(w.Y->Value(), 90, 1e-9);
    EXPECT_EQ(w.Y->text(), "     90° ");
}

// --- the geometry window's points ----------------------------------------------

TEST_F(ThreePointFormsTest, AChangedCalibrationPointShowsInTheOpenWindowsAtOnce) {
    Settings().PutByte(S::BoomTelescopic, 255);
    PutVoltages(kWindows[0], {1, 2, 3});
    PutVoltages(kWindows[1], {1, 2, 3});
    TGeometry_Form& geometry = *TheForms().Geometry_Form;
    geometry.show();
    Length()->show();
    Angle()->show();
    geometry.Dl_mid->SetValue(21.5);
    EXPECT_EQ(Length()->Y2->text(), "  21.50 m ");
    geometry.Ug_max->SetValue(75);
    EXPECT_EQ(Angle()->Y3->text(), "  75.0° ");
}

}  // namespace
}  // namespace kbln::test
