// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Sensor_.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "measure/CraneState.h"
#include "settings/CraneConfig.h"
#include "settings/FieldLimits.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "windows/Bindings.h"
#include "windows/Forms.h"
#include "windows/OP_Name_.h"

namespace kbln {

namespace {

using namespace SettingsAddr;
using Form = TSens_Form;

constexpr char kVolts[] = "#####0.00 V";
// The least supply the edit takes lies above the rules' 0.
constexpr EditLook kSupplyLook{kVolts, 0.00001L, Limits::SupplyVolts.max, 0.1L};
// Shared by the ten tolerance edits. Their offsets advance by three: sensor row r has its minimum
// at 6r and its maximum at 6r + 3, so the boom length, row 1, uses 6 and 9.
constexpr EditLook kToleranceLook{kVolts, 0.000001L, 20.0L, 0.1L};
constexpr EditLook kAveragingLook{"#0", 0.00001L, 100.0L, 1.0L};
// The period of all five displays, in milliseconds: four queries a second each.
constexpr int kQueryMs = 250;

// The tolerance edits carry their offset from the first tolerance, min before max.
const EditBinding<Form> kEdits[] = {
    // control             name              human name                                field
    {&Form::SpinExtEdit3, "SpinExtEdit3", "Напряжение питания датчиков", Real24At(SupplyVolts), kSupplyLook},
    {&Form::SpinExtEdit1, "SpinExtEdit1", "Мин. допуск, Давление в гидроцилиндре:", Real24At(SensorTolerances, 0),
     kToleranceLook},
    {&Form::SpinExtEdit2, "SpinExtEdit2", "Макс. допуск, Давление в гидроцилиндре:", Real24At(SensorTolerances, 3),
     kToleranceLook},
    {&Form::SpinExtEdit4, "SpinExtEdit4", "Мин. допуск, Длина стрелы:", Real24At(SensorTolerances, 6), kToleranceLook},
    {&Form::SpinExtEdit5, "SpinExtEdit5", "Макс. допуск, Длина стрелы:", Real24At(SensorTolerances, 9), kToleranceLook},
    {&Form::SpinExtEdit6, "SpinExtEdit6", "Мин. допуск, Угол стрелы:", Real24At(SensorTolerances, 12), kToleranceLook},
    {&Form::SpinExtEdit7, "SpinExtEdit7", "Макс. допуск, Угол стрелы:", Real24At(SensorTolerances, 15), kToleranceLook},
    {&Form::SpinExtEdit8, "SpinExtEdit8", "Мин. допуск, Азимут:", Real24At(SensorTolerances, 18), kToleranceLook},
    {&Form::SpinExtEdit9, "SpinExtEdit9", "Макс. допуск, Азимут:", Real24At(SensorTolerances, 21), kToleranceLook},
    {&Form::SpinExtEdit10, "SpinExtEdit10", "Мин. допуск, Давление в штоке:", Real24At(SensorTolerances, 24),
     kToleranceLook},
    {&Form::SpinExtEdit11, "SpinExtEdit11", "Макс. допуск, Давление в штоке:", Real24At(SensorTolerances, 27),
     kToleranceLook},
    // sent to the recorder at once; shows the whole number it was sent
    {&Form::SpinExtEdit12, "SpinExtEdit12", "Усреднение", AveragingByteAt(SensorAveraging), kAveragingLook,
     &Form::ShowStoredAveraging},
};

// The boom angle is read straight from the crane state, because no setting here can put its row
// out of use. The other rows go through a query method, which may grey out the row or, for the
// load, update the inputs.
const DisplayBinding<Form> kDisplays[] = {
    // control        name        human name                             format  period    stored  live / query
    {&Form::ExtText1, "ExtText1", "Текущее, Давление в гидроцилиндре:", kVolts, kQueryMs, {}, nullptr,
     &Form::QueryLoad},
    {&Form::ExtText2, "ExtText2", "Текущее, Длина стрелы:", kVolts, kQueryMs, {}, nullptr, &Form::QueryLength},
    {&Form::ExtText3, "ExtText3", "Текущее, Угол стрелы:", kVolts, kQueryMs, {}, &CraneState::AngleVolts},
    {&Form::ExtText4, "ExtText4", "Текущее, Азимут:", kVolts, kQueryMs, {}, nullptr, &Form::QueryAzimuth},
    {&Form::ExtText5, "ExtText5", "Текущее, Давление в штоке:", kVolts, kQueryMs, {}, nullptr, &Form::QueryRod},
};

// Pointers to members, not to widgets: the table is constant and exists before any form does.
// Row() resolves an entry against a particular form.
struct RowMembers {
    QLabel* Form::*label;
    const char* labelName;
    const char* text;
    TExtText* Form::*display;
    TSpinExtEdit* Form::*min;
    TSpinExtEdit* Form::*max;
};
// In the order of SensorRow.
const RowMembers kRows[] = {
    {&Form::Label1, "Label1", "Давление в гидроцилиндре:", &Form::ExtText1, &Form::SpinExtEdit1, &Form::SpinExtEdit2},
    {&Form::Label2, "Label2", "Длина стрелы:", &Form::ExtText2, &Form::SpinExtEdit4, &Form::SpinExtEdit5},
    {&Form::Label3, "Label3", "Угол стрелы:", &Form::ExtText3, &Form::SpinExtEdit6, &Form::SpinExtEdit7},
    {&Form::Label4, "Label4", "Азимут:", &Form::ExtText4, &Form::SpinExtEdit8, &Form::SpinExtEdit9},
    {&Form::Label5, "Label5", "Давление в штоке:", &Form::ExtText5, &Form::SpinExtEdit10, &Form::SpinExtEdit11},
};

// Input k (1..7) is bit k of the input byte.
const struct {
    QLabel* Form::*indicator;
    const char* name;
} kIndicators[] = {{&Form::StaticText1, "StaticText1"}, {&Form::StaticText2, "StaticText2"},
                   {&Form::StaticText3, "StaticText3"}, {&Form::StaticText4, "StaticText4"},
                   {&Form::StaticText5, "StaticText5"}, {&Form::StaticText6, "StaticText6"},
                   {&Form::StaticText7, "StaticText7"}};

// Repeats the text and accessible names that the tables give the load row; LabelLoadRow swaps it
// with kRope, so a change here belongs in kEdits, kDisplays and kRows too.
const QString kPressure = QStringLiteral("Давление в гидроцилиндре:");
const QString kRope = QStringLiteral("Усилие в канате:");

}  // namespace

std::span<const EditBinding<TSens_Form>> TSens_Form::Edits() { return kEdits; }

TSens_Form::TSens_Form(QWidget* parent) : TopWindow(QStringLiteral("Датчики крана"), parent) { Build(); }

// The enum value is used directly as an index into kRows without a range check, so the order of
// SensorRow and that of the table must stay the same.
TSens_Form::RowParts TSens_Form::Row(SensorRow row) const {
    const RowMembers& m = kRows[static_cast<int>(row)];
    return {this->*m.label, this->*m.display, this->*m.min, this->*m.max};
}

void TSens_Form::Build() {
    BindEdits(*this, this, kEdits);
    BindDisplays(*this, this, kDisplays);
    // The value widgets keep their own size: their font follows their height.
    const QSize valueSize = SpinExtEdit3->size();
    for (const auto& b : kEdits) (this->*b.control)->setFixedSize(valueSize);
    for (const auto& b : kDisplays) (this->*b.control)->setFixedSize(valueSize);
    for (const RowMembers& m : kRows) {
        this->*m.label = new QLabel(QString::fromUtf8(m.text), this);
        NameControl(*(this->*m.label), m.labelName, QString::fromUtf8(m.text));
    }

    auto* top = new QHBoxLayout;
    QGroupBox* supply = MakeGroup(this, "GroupBox1", "Напряжение питания датчиков");
    (new QHBoxLayout(supply))->addWidget(SpinExtEdit3);
    top->addWidget(supply);
    top->addWidget(BuildLoadMethod());
    auto* averaging = new QHBoxLayout;
    averaging->addWidget(new QLabel(QStringLiteral("Усреднение"), this));
    averaging->addWidget(SpinExtEdit12);
    top->addLayout(averaging);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BuildOneShotInputs());
    bottom->addStretch();
    Button1 = MakeCloseButton(this, "Button1");
    bottom->addWidget(Button1, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(BuildSignals());
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(Button2, &QPushButton::clicked, this, [] {
        TOP_Name_Form& names = *TheForms().OP_Name_Form;
        names.show();
        names.raise();
        names.activateWindow();
    });
}

QWidget* TSens_Form::BuildLoadMethod() {
    QGroupBox* box = MakeGroup(this, "GroupBox2", "Способ измерения веса груза");
    auto* column = new QVBoxLayout(box);
    RadioButton1 = new QRadioButton(QStringLiteral("Давление в гидроцилиндре"), box);
    RadioButton2 = new QRadioButton(QStringLiteral("Усилие в канате"), box);
    NameControl(*RadioButton1, "RadioButton1", RadioButton1->text());
    NameControl(*RadioButton2, "RadioButton2", RadioButton2->text());
    column->addWidget(RadioButton1);
    column->addWidget(RadioButton2);
    // Selecting a button that was not selected runs its handler, whoever selects it.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) LoadMethodChosen(true);
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) LoadMethodChosen(false);
    });
    return box;
}

QWidget* TSens_Form::BuildSignals() {
    QGroupBox* box = MakeGroup(this, "GroupBox3", "Сигналы датчиков");
    auto* grid = new QGridLayout(box);
    const char* heads[] = {"Текущее", "Мин. допуск", "Макс. допуск"};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(heads[c]), box), 0, c + 1, Qt::AlignHCenter);
    for (int r = 0; r < 5; ++r) {
        const RowParts row = Row(static_cast<SensorRow>(r));
        grid->addWidget(row.label, r + 1, 0);
        grid->addWidget(row.display, r + 1, 1);
        grid->addWidget(row.min, r + 1, 2);
        grid->addWidget(row.max, r + 1, 3);
    }
    return box;
}

QWidget* TSens_Form::BuildOneShotInputs() {
    QGroupBox* box = MakeGroup(this, "GroupBox4", "Каналы разовых команд");
    auto* grid = new QGridLayout(box);
    for (int k = 0; k < 7; ++k) {
        const QString number = QString::number(k + 1);
        grid->addWidget(new QLabel(number, box), 0, k, Qt::AlignHCenter);
        auto* indicator = new QLabel(box);
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setFixedSize(25, 25);
        NameDataLabel(*indicator, kIndicators[k].name, QStringLiteral("Канал разовой команды ") + number);
        grid->addWidget(indicator, 1, k);
        this->*kIndicators[k].indicator = indicator;
    }
    Button2 = MakeButton(box, "Button2", QStringLiteral("Назначить"));
    grid->addWidget(Button2, 0, 7, 2, 1, Qt::AlignVCenter);
    return box;
}

// Brings back a row's display and both tolerance edits after LiveOrGreyedOut. The label is a plain
// QLabel with no InitOne, so it needs EnableRowLabel as well.
void TSens_Form::InitRow(SensorRow row) {
    const RowParts parts = Row(row);
    parts.display->InitOne();
    parts.min->InitOne();
    parts.max->InitOne();
}

void TSens_Form::EnableRowLabel(SensorRow row) { Row(row).label->setEnabled(true); }

void TSens_Form::Shown() {
    CentreOnScreen(*this);
    Button1->setFocus();
    ShowImage();
}

void TSens_Form::ShowImage() {
    // Every label a query may have greyed out; the queries below grey again what is still unused.
    for (SensorRow row : {SensorRow::Length, SensorRow::Azimuth, SensorRow::Rod}) EnableRowLabel(row);
    TSpinExtEdit::InitAll(*this);
    TExtText::InitAll(*this);
    const bool byPressure = TheCraneConfig().byPressure;
    LabelLoadRow(byPressure);
    (byPressure ? RadioButton1 : RadioButton2)->setChecked(true);
}

// The displays stop querying until the window is shown again.
void TSens_Form::closeEvent(QCloseEvent* event) {
    TExtText::PassAll(*this);
    event->accept();
}

// The one-shot inputs come with the load row's query, and so does its "no
// reading" while the link is lost.
void TSens_Form::QueryLoad(long double& value) {
    // The same voltage is shown for both methods of measuring the load; only the row's name
    // differs.
    value = TheCraneState().PressureVolts;
    // An empty optional makes all seven indicators show the no-data text, so old input states do
    // not stay on the screen.
    ShowInputs(ExtText1->LiveValueMissing() ? std::nullopt : std::optional(TheCraneState().Inputs));
}

void TSens_Form::QueryLength(long double& value) {
    value = LiveOrGreyedOut(SensorRow::Length, TheCraneConfig().telescopic, TheCraneState().LengthVolts);
}

void TSens_Form::QueryAzimuth(long double& value) {
    value = LiveOrGreyedOut(SensorRow::Azimuth, TheCraneConfig().azimuth, TheCraneState().AzimuthVolts);
}

void TSens_Form::QueryRod(long double& value) {
    value = LiveOrGreyedOut(SensorRow::Rod, TheCraneConfig().rodCompensated, TheCraneState().RodVolts);
}

// A greyed-out row stays so until something initialises it again; its edits
// show 0 and, being disabled, leave the stored tolerances as they are.
long double TSens_Form::LiveOrGreyedOut(SensorRow row, bool inUse, long double live) {
    if (inUse) return live;
    const RowParts parts = Row(row);
    // The display is disabled from within its own query, and the 0 returned below is what that
    // query hands back to it.
    parts.display->setEnabled(false);
    parts.label->setEnabled(false);
    parts.min->PassOne();
    parts.max->PassOne();
    return 0.0L;
}

void TSens_Form::ShowInputs(std::optional<std::uint8_t> inputs) {
    // Bit 0 belongs to no input and is ignored. A set bit shows "o" and a clear one "1": for 0x06,
    // bits 1 and 2 are set, so channels 1 and 2 show "o" and channels 3 to 7 show "1".
    for (int k = 1; k <= 7; ++k) {
        const QString text = !inputs ? TExtText::NoDataText : *inputs & (1u << k) ? QStringLiteral("o") : QStringLiteral("1");
        (this->*kIndicators[k - 1].indicator)->setText(text);
    }
}

// The recorder keeps whole numbers only: the edit shows the byte it was sent.
void TSens_Form::ShowStoredAveraging(TSpinExtEdit& edit) { edit.InitOne(); }

// Changes the visible label and the accessible names together, so that a screen reader names the
// same quantity as the window does.
void TSens_Form::LabelLoadRow(bool byPressure) {
    const QString text = byPressure ? kPressure : kRope;
    Label1->setText(text);
    Label1->setAccessibleName(text);
    ExtText1->setAccessibleName(QStringLiteral("Текущее, ") + text);
    SpinExtEdit1->setAccessibleName(QStringLiteral("Мин. допуск, ") + text);
    SpinExtEdit2->setAccessibleName(QStringLiteral("Макс. допуск, ") + text);
}

// The byte is written only when the engineer chose the button; the window's
// own selection on show leaves it as it is.
void TSens_Form::LoadMethodChosen(bool byPressure) {
    QRadioButton* chosen = byPressure ? RadioButton1 : RadioButton2;
    if (chosen->hasFocus()) Settings().PutByte(LoadByPressure, byPressure ? 255 : 0);
    LabelLoadRow(byPressure);
    Label5->setEnabled(byPressure);
    TExtText::InitAll(*this);
    // The rod tolerances follow the method even where the query greyed out the rest of the rod row.
    for (TSpinExtEdit* edit : {SpinExtEdit10, SpinExtEdit11}) byPressure ? edit->InitOne() : edit->PassOne();
    TheCraneChanges().Tell(byPressure ? CraneChange::ByPressure : CraneChange::ByRopeForce);
}

// A row that comes into use gets its label back; an open window shows the
// row afresh, whose query greys it out when it went out of use.
void TSens_Form::FollowCraneChange(CraneChange change) {
    const auto follow = [this](SensorRow row, bool inUse) {
        if (inUse) EnableRowLabel(row);
        if (isVisible()) InitRow(row);
    };
    switch (change) {
        case CraneChange::Telescopic: return follow(SensorRow::Length, true);
        case CraneChange::ConstantLength: return follow(SensorRow::Length, false);
        case CraneChange::AzimuthFitted: return follow(SensorRow::Azimuth, true);
        case CraneChange::RodCompensated: return follow(SensorRow::Rod, true);
        default: return;
    }
}

}  // namespace kbln
