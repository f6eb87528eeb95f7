// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/WriteCheck.cpp on each way windows/SettingsFlows.cpp writes: windows/Unit1.cpp's
// menu, buttons and closing, and windows/Info_.cpp's close.
// Every write of the settings into the recorder judges the image first: a
// sound crane is asked about as always, a faulty one is told what is wrong in
// the same question, and No writes nothing.

#include <QLineEdit>

#include <deque>

#include "link/Commands.h"
#include "settings/Layout.h"
#include "windows/Info_.h"
#include "windows/SettingsFlows.h"
#include "tests/windows/ProgramFixture.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;
using Answer = Dialogs::Answer;
using Bytes = std::vector<std::uint8_t>;

const DateTime kNow{2024, 7, 1, 9, 30, 0};
const QString kMenuWrite = QStringLiteral("Вы уверены в правильности установок ?");
const QString kPendingWrite = QStringLiteral(
    "Произведенные Вами изменения установок будут записаны в регистратор. Вы уверены в их правильности?");
const QString kClosingWrite =
    QStringLiteral("Записать изменения установок в регистратор? Вы уверены в их правильности?");
const QString kConfirmInfo = QStringLiteral("Вы уверены в правильности служебной информации?");
// A finding in the words of the window that shows its numbers, the field's name in the settings after it.
const QString kLengthVoltsFinding = QStringLiteral(
    "Юстировка длины стрелы: напряжения точек не возрастают и не убывают строго — Записано Вольт: точка 1 = 1, "
    "точка 2 = 0.5, точка 3 = 9 (LengthPointVolts)");

void PutThree(SettingsImage& s, std::uint16_t base, long double a, long double b, long double c) {
    s.PutReal24(A::Point(base, 0), a);
    s.PutReal24(A::Point(base, 1), b);
    s.PutReal24(A::Point(base, 2), c);
}

TInfo_Form& Info() { return *TheForms().Info_Form; }

void FillServiceInfo() {
    for (QLineEdit* e : {Info().Edit1, Info().Edit2, Info().Edit3, Info().Edit4, Info().Edit5, Info().Edit6,
                         Info().Edit7, Info().Edit8})
        e->setText("x");
}

// One way from the program into the recorder's settings area: the question
// it asks of a sound image, what is asked before it, and what starts it.
struct WritePath {
    const char* name;
    QString question;
    QStringList before;
    bool yesNoCancel;  // the closing question's three answers, which keeps its own line above the findings
    void (*start)(TForm1&);
};

const WritePath kPaths[] = {
    {"Записать установки в регистратор", kMenuWrite, {}, false, [](TForm1& main) { main.N4->trigger(); }},
    {"Служебная информация", kPendingWrite, {}, false, [](TForm1& main) { main.Button10Click(); }},
    {"Проверка регистрации параметров", kPendingWrite, {}, false, [](TForm1& main) { main.Button11Click(); }},
    {"closing the program", kClosingWrite, {}, true, [](TForm1& main) { main.close(); }},
    {"closing the service information", kPendingWrite, {kConfirmInfo}, false,
     [](TForm1&) {
         Info().show();
         FillServiceInfo();  // after the window read the storage's
         Info().close();
     }},
};

class WriteCheckTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        StartAtWork(kNow);
        FillServiceInfo();  // the closing question writes only then
    }

    // The demo crane, which keeps every rule, spoiled as a case asks, as
    // settings saved in a file but not sent.
    void ShowDemoCrane(void (*spoil)(SettingsImage&) = [](SettingsImage&) {}) {
        ASSERT_NO_FATAL_FAILURE(ImageHoldsTheDemoCrane());
        spoil(Settings());
        Settings().SettingsModified = false;
        Settings().SettingsPending = true;
    }
    void ScriptAnswer(const WritePath& path, Answer answer) {
        for (qsizetype k = 0; k < path.before.size(); ++k) dialogs_->asks.push_back(true);
        if (path.yesNoCancel)
            dialogs_->askCancels.push_back(answer);
        else
            dialogs_->asks.push_back(answer == Answer::Yes);
    }
    Bytes& RecorderSettings() { return recorder_.Memory().settings; }
    bool RecorderHoldsTheImage() {
        return std::equal(RecorderSettings().begin(), RecorderSettings().begin() + A::FileBytes,
                          Settings().Bytes().begin());
    }
};

TEST_F(WriteCheckTest, EveryWriteTellsTheFindingsInItsQuestionAndNoWritesNothing) {
    const struct {
        const char* name;
        void (*spoil)(SettingsImage&);
        const QString* finding;  // none: the write's own question
    } images[] = {
        {"sound", [](SettingsImage&) {}, nullptr},
        {"length voltages falling back", [](SettingsImage& s) { PutThree(s, A::LengthPointVolts, 1, 0.5, 9); },
         &kLengthVoltsFinding},
    };
    for (const WritePath& path : kPaths)
        for (const auto& image : images)
            for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
                if (answer == Answer::Cancel && !path.yesNoCancel) continue;
                SCOPED_TRACE(std::string(path.name) + ", " + image.name + ", answer " +
                             std::to_string(static_cast<int>(answer)));
                TearDown();
                SetUp();
                ASSERT_NO_FATAL_FAILURE(ShowDemoCrane(image.spoil));
                const Bytes recorderBefore = RecorderSettings();
                ScriptAnswer(path, answer);
                const std::size_t writesBefore = SentWithCode(Cmd::WriteSettingsDword).size();
                path.start(Main());

                const QString findings = image.finding ? "Установки содержат ошибки:\n" + *image.finding +
                                                             "\nЗаписать всё равно?"
                                                       : QString();
                const QString question = findings.isEmpty()  ? path.question
                                         : path.yesNoCancel ? path.question + "\n" + findings
                                                            : findings;
                EXPECT_EQ(dialogs_->shown, path.before + QStringList{question})
                    << dialogs_->shown.join(" | ").toStdString();
                const std::size_t writes = SentWithCode(Cmd::WriteSettingsDword).size() - writesBefore;
                if (answer == Answer::Yes) {
                    EXPECT_EQ(writes, 1235u);
                    EXPECT_TRUE(RecorderHoldsTheImage());
                    EXPECT_FALSE(Settings().SettingsPending);
                } else {
                    EXPECT_EQ(writes, 0u);
                    EXPECT_EQ(RecorderSettings(), recorderBefore);
                    EXPECT_TRUE(Settings().SettingsPending);
                }
                if (path.yesNoCancel) {
                    EXPECT_EQ(Main().isVisible(), answer == Answer::Cancel) << "No closes without the write";
                }
            }
}

// The demo crane that a blank recorder gets at the start goes in without a
// question while it keeps every rule; a faulty one is told like any write's,
// and No leaves the recorder as it was.
TEST_F(WriteCheckTest, TheDemoCraneOfTheStartIsWrittenUnaskedOnlyWhenItIsSound) {
    const struct {
        const char* name;
        void (*spoil)(SettingsImage&);
        std::deque<bool> answers;
        QStringList asked;
        bool written;
    } cases[] = {
        {"sound", [](SettingsImage&) {}, {}, {}, true},
        {"faulty, agreed", [](SettingsImage& s) { PutThree(s, A::LengthPointVolts, 1, 0.5, 9); }, {true},
         {"Установки содержат ошибки:\n" + kLengthVoltsFinding + "\nЗаписать всё равно?"}, true},
        {"faulty, refused", [](SettingsImage& s) { PutThree(s, A::LengthPointVolts, 1, 0.5, 9); }, {false},
         {"Установки содержат ошибки:\n" + kLengthVoltsFinding + "\nЗаписать всё равно?"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(ShowDemoCrane(c.spoil));
        const Bytes recorderBefore = RecorderSettings();
        dialogs_->asks = c.answers;
        const std::size_t writesBefore = SentWithCode(Cmd::WriteSettingsDword).size();
        EXPECT_EQ(WriteTheDemoCrane(), c.written);
        EXPECT_EQ(SentWithCode(Cmd::WriteSettingsDword).size() - writesBefore, c.written ? 1235u : 0u);
        EXPECT_EQ(dialogs_->shown.mid(0, c.asked.size()), c.asked) << dialogs_->shown.join(" | ").toStdString();
        EXPECT_EQ(RecorderHoldsTheImage(), c.written);
        if (!c.written) {
            EXPECT_EQ(RecorderSettings(), recorderBefore);
        }
        EXPECT_EQ(Settings().SettingsPending, !c.written);
    }
}

// A finding names its numbers (or its text) as their window does, the window
// too where the rule's words do not; what no window shows keeps the words of
// `check`.
TEST_F(WriteCheckTest, EachFindingIsToldInTheWordsOfTheWindowThatShowsIt) {
    const struct {
        const char* what;
        void (*spoil)(SettingsImage&);
        const char* told;
    } cases[] = {
        {"the length channel's tolerances the wrong way round",
         [](SettingsImage& s) {
             s.PutReal24(A::ToleranceMin(A::ToleranceChannel::Length), 5);
             s.PutReal24(A::ToleranceMax(A::ToleranceChannel::Length), 1);
         },
         "Датчики: мин. допуск канала не ниже макс. допуска — Мин. допуск, Длина стрелы = 5, Макс. допуск, Длина "
         "стрелы = 1 (SensorTolerances[2..3])"},
        {"a cylinder longer than the other two sides",
         [](SettingsImage& s) { PutThree(s, A::BoomMountA, 1, 1, 5); },
         "Стрела: такой треугольник невозможен — A: от оси стрелы до крепления гидроцилиндра на стреле, м = 1, B: от "
         "оси стрелы до нижнего крепления гидроцилиндра, м = 1, C: длина гидроцилиндра при угле стрелы Alpha, м = 5 "
         "(BoomMountA, BaseMountB, CylinderLengthC)"},
        {"the reference sensitivity off 1",
         [](SettingsImage& s) { s.PutReal24(A::LoadSensitivities(0, 2), 0.95L); },
         "Стрела: чувствительность «мин. длина, макс. угол» не 1.000 — Чувствительность: мин. длина, макс. угол = 0.95 "
         "(LoadSensitivities[0][2])"},
        {"an offset erased",
         [](SettingsImage& s) { std::fill_n(s.Bytes().begin() + A::LoadOffsets(1, 2), 3, 0xFF); },
         "Стёрто (FF FF FF) число, по которому идёт расчёт — «Юстировка веса», Смещение: сред. длина, макс. угол = "},
        {"a row's radii, named as their cells",
         [](SettingsImage& s) { PutThree(s, A::CapacityRow(1) + A::CapacityRowRadii, 4, 8, 8); },
         "Грузоподъемность: вылеты строки не возрастают строго — Строка 2, точка 1: вылет = 4, точка 2: вылет = 8, "
         "точка 3: вылет = 8 (CapacityTable[1].Radii)"},
        {"the capacity table's text longer than its field",
         [](SettingsImage& s) { s.PutByte(A::CapacityText, A::CapacityTextMax + 1); },
         "Текст длиннее своего поля и читается пустым — «Грузоподъемность», Текст таблицы грузоподъемности "
         "(CapacityText)"},
        {"a character of a channel's message outside Windows-1251",
         [](SettingsImage& s) { s.PutString(A::ChannelName(2), "AB\x98", A::ChannelNameMax); },
         "В тексте знак не из Windows-1251 — «Датчики разовых команд», Сообщение, канал 3 (OneShotChannelNames[2])"},
        {"the row count, which no window shows as a number",
         [](SettingsImage& s) { s.PutByte(A::CapacityRowCount, 0); },
         "Грузоподъемность: строк таблицы не от 1 до 100 (CapacityRowCount = 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(ShowDemoCrane(c.spoil));
        dialogs_->asks = {false};
        Main().N4->trigger();
        ASSERT_EQ(dialogs_->shown.size(), 1);
        const QStringList lines = dialogs_->shown[0].split('\n');
        ASSERT_EQ(lines.size(), 3) << dialogs_->shown[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8(c.told))) << lines[1].toStdString();
    }
}

// A box of a few lines is read: the first five findings in the rules' order,
// and how many more there are.
TEST_F(WriteCheckTest, ManyFindingsAreToldByTheFirstFiveAndHowManyMore) {
    ASSERT_NO_FATAL_FAILURE(ShowDemoCrane());
    SettingsImage& s = Settings();
    PutThree(s, A::LengthPointVolts, 1, 0.5, 9);
    PutThree(s, A::AnglePointVolts, 1.9, 5, 5);
    PutThree(s, A::LengthPoints, 10, 30, 20);
    PutThree(s, A::AnglePoints, 10, 10, 78);
    s.PutReal24(A::LoadSensitivities(2, 0), 10.5);
    s.PutReal24(A::SupplyVolts, 0);
    PutThree(s, A::CapacityRow(1) + A::CapacityRowRadii, 4, 8, 8);
    dialogs_->asks = {false};
    Main().N4->trigger();
    ASSERT_EQ(dialogs_->shown.size(), 1);
    const QStringList lines = dialogs_->shown[0].split('\n');
    ASSERT_EQ(lines.size(), 8) << dialogs_->shown[0].toStdString();
    EXPECT_EQ(lines[0], "Установки содержат ошибки:");
    EXPECT_EQ(lines[1], kLengthVoltsFinding);
    EXPECT_EQ(lines[5], "Стрела: чувствительность вне -10...10 — Чувствительность: макс. длина, мин. угол = 10.5 "
                        "(LoadSensitivities[2][0])");
    EXPECT_EQ(lines[6], "Ещё ошибок: 2.");
    EXPECT_EQ(lines[7], "Записать всё равно?");
}

}  // namespace
}  // namespace kbln::test
