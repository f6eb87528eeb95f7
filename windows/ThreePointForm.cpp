// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ThreePointForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QShowEvent>
#include <QStringList>

#include <cmath>

#include "measure/Interpolation.h"
#include "settings/AT24WP_Fun.h"
#include "widgets/ValueText.h"
#include "windows/Announcer.h"
#include "windows/Dialogs.h"
#include "windows/LinkWatch.h"

namespace kbln {

namespace {

using Form = TThreePointForm;

constexpr char kVolts[] = "#####0.00 V";
constexpr long double kLeastVolts = 0.000001L, kVoltStep = 0.01L;
// Edited references are azimuths.
constexpr long double kLeastAzimuth = 0.000001L, kFullCircle = 360, kAzimuthStep = 1;
constexpr int kQueryMs = 250;

const QColor kLime(0, 255, 0);   // the voltage edit's change handler wrote a value
const QColor kAqua(0, 255, 255);  // a recording in the azimuth window
const QString kRepeat = QStringLiteral("Юстировка выполнена неправильно ! Повторите !");
const QString kRecord = QStringLiteral("ЗАПИСАТЬ !");

// The controls of the three points, point 1 first.
struct PointControls {
    TSpinExtEdit* Form::*voltage;
    const char* voltageName;
    const char* voltageLabel;
    TExtText* Form::*shownReference;
    TSpinExtEdit* Form::*editedReference;
    const char* shownReferenceName;
    const char* editedReferenceName;
    const char* referenceLabel;
    QPushButton* Form::*record;
    const char* recordName;
};
constexpr PointControls kPoints[3] = {
    {&Form::X1, "X1", "Записано Вольт: точка 1", &Form::Y1, &Form::y1, "Y1", "y1", "Точки юстировки: точка 1",
     &Form::Button1, "Button1"},
    {&Form::X2, "X2", "Записано Вольт: точка 2", &Form::Y2, &Form::y2, "Y2", "y2", "Точки юстировки: точка 2",
     &Form::Button2, "Button2"},
    {&Form::X3, "X3", "Записано Вольт: точка 3", &Form::Y3, &Form::y3, "Y3", "y3", "Точки юстировки: точка 3",
     &Form::Button3, "Button3"},
};

constexpr QSize kValueSize(120, 25);

// Point k's field: the first point's, k Real24 numbers on.
Field NthPoint(const Field& first, int k) {
    Field f = first;
    f.offset = static_cast<std::uint16_t>(first.offset + 3 * k);
    return f;
}

// The colour is the edit's mark: an undo puts back the one it had.
const EditHistory::MarkHook kColourMark{
    .save = [](const TSpinExtEdit& edit) { return QVariant(edit.palette().color(QPalette::Base)); },
    .restore = [](TSpinExtEdit& edit, const QVariant& colour) { PaintBase(edit, colour.value<QColor>()); },
};

// Voltages are judged as the window shows them, to the hundredth.
long double Hundredths(long double volts) { return std::round(volts * 100); }
QString ShownVolts(long double volts) { return FormatValueText(QString::fromLatin1(kVolts), volts); }

}  // namespace

TThreePointForm::TThreePointForm(const ThreePointDefinition& definition, QWidget* parent)
    : TopWindow(QString::fromUtf8(definition.caption), parent), definition_(definition), sampler_(new LiveSampler(this)) {
    MakeBindings();
    MakeControls();
    LayOut();
}

std::span<const DisplayBinding<TThreePointForm>> TThreePointForm::ShownReferenceBindings() const {
    if (!ReferencesEdited()) return shownReferences_;
    return {};
}

std::span<const EditBinding<TThreePointForm>> TThreePointForm::EditedReferenceBindings() const {
    if (ReferencesEdited()) return editedReferences_;
    return {};
}

// The display of the live voltage comes first: its query also sets Y, and
// the walk of the displays on show follows the order they were made in.
void TThreePointForm::MakeBindings() {
    const ThreePointDefinition& d = definition_;
    live_[0] = {.control = &Form::ExtText1, .name = "ExtText1", .label = "Текущее напряжение датчика:",
                .format = kVolts, .queryInterval = kQueryMs, .query = &Form::QueryVoltage};
    live_[1] = {.control = &Form::Y, .name = "Y", .label = d.measuredLabel, .format = d.format};
    for (int k = 0; k < 3; ++k) {
        const PointControls& p = kPoints[k];
        voltages_[k] = {p.voltage, p.voltageName, p.voltageLabel, Real24At(d.voltageBase, 3 * k),
                        {kVolts, kLeastVolts, d.voltageMax[k], kVoltStep}, &Form::VoltageWritten};
        const Field reference = NthPoint(d.firstReference, k);
        if (ReferencesEdited())
            editedReferences_[k] = {p.editedReference, p.editedReferenceName, p.referenceLabel, reference,
                                    {d.format, kLeastAzimuth, kFullCircle, kAzimuthStep}};
        else
            shownReferences_[k] = {.control = p.shownReference, .name = p.shownReferenceName,
                                   .label = p.referenceLabel, .format = d.format, .stored = reference};
    }
}

void TThreePointForm::MakeControls() {
    BindDisplays(*this, this, live_);
    // Silent until the window is first shown.
    ExtText1->setEnabled(false);
    if (!ReferencesEdited()) BindDisplays(*this, this, shownReferences_);
    BindEdits(*this, this, voltages_);
    if (ReferencesEdited()) BindEdits(*this, this, editedReferences_);
    history_ = EditHistory::Attach(*this, BoundEdits(*this, voltages_, EditedReferenceBindings()), kColourMark);
    for (QWidget* value : findChildren<QWidget*>())
        if (qobject_cast<TExtText*>(value) || qobject_cast<TSpinExtEdit*>(value)) value->setFixedSize(kValueSize);

    Label1 = MakeLabel(this, "Label1", ExtText1->accessibleName(), nullptr);
    Label2 = MakeLabel(this, "Label2", Y->accessibleName(), nullptr);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Точки юстировки:"), ReferencesEdited() ? y1 : nullptr);
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Записано Вольт:"), X1);
    for (int k = 0; k < 3; ++k) {
        QPushButton* record = MakeButton(this, kPoints[k].recordName, kRecord);
        record->setAccessibleName(kRecord + QStringLiteral(" точка %1").arg(k + 1));
        connect(record, &QPushButton::clicked, this, [this, k] { Record(k); });
        this->*kPoints[k].record = record;
    }
    Button4 = MakeCloseButton(this, "Button4");
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);
    if (definition_.picture) {
        Image1 = new CalibrationPicture(*definition_.picture, this);
        NameControl(*Image1, "Image1", QString::fromUtf8(definition_.picture->description));
    }
}

// One column a point, point 1 at the left, under the live voltage and Y;
// the picture, if any, at the right.
void TThreePointForm::LayOut() {
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ExtText1, 0, 1);
    grid->addWidget(Label2, 0, 2, Qt::AlignRight);
    grid->addWidget(Y, 0, 3);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Label4, 2, 0);
    for (int k = 0; k < 3; ++k) {
        const PointControls& p = kPoints[k];
        QWidget* reference = ReferencesEdited() ? static_cast<QWidget*>(this->*p.editedReference)
                                                : static_cast<QWidget*>(this->*p.shownReference);
        grid->addWidget(reference, 1, k + 1);
        grid->addWidget(this->*p.voltage, 2, k + 1);
        grid->addWidget(this->*p.record, 3, k + 1);
    }
    grid->setRowMinimumHeight(4, 12);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button4);
    buttons->addWidget(history_->Button());
    grid->addLayout(buttons, 5, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);

    auto* root = new QHBoxLayout(this);
    root->addLayout(grid);
    if (Image1) root->addWidget(Image1, 0, Qt::AlignTop);
    root->setSizeConstraint(QLayout::SetFixedSize);
}

void TThreePointForm::Shown() {
    if (definition_.placesItself) CentreOnScreen(*this);
    Button4->setFocus();
    ShowImage();
}

// The window closes when its sensor is taken away; shown references follow
// the geometry window's points.
void TThreePointForm::FollowCraneChange(CraneChange change) {
    if (!isVisible()) return;
    if (change == definition_.closedBy) close();
    else if (change == CraneChange::Points && !ReferencesEdited()) TExtText::InitAll(*this);
}

void TThreePointForm::ShowImage() {
    TExtText::InitAll(*this);
    TSpinExtEdit::InitAll(*this);
    history_->Clear();
}

void TThreePointForm::closeEvent(QCloseEvent* event) {
    // A number typed and not yet applied counts: a close by the title bar
    // comes before the field loses the focus.
    for (TSpinExtEdit* edit : findChildren<TSpinExtEdit*>())
        if (edit->isModified()) edit->ApplyText();
    if (!VoltagesInOrder()) {
        TheDialogs().Beep();
        TheDialogs().Inform(kRepeat);
        event->ignore();
        return;
    }
    ExtText1->PassOne();
    TopWindow::closeEvent(event);
}

bool TThreePointForm::VoltagesInOrder() const { return MiddleStrictlyBetween(X1->Value(), X2->Value(), X3->Value()); }

// Once the engineer confirms, the voltage is sampled afresh; a voltage kept
// from before the link was lost is no reading and is refused at once.
void TThreePointForm::Record(int point) {
    if (Recording()) return;
    if (ExtText1->LiveValueMissing()) return TheDialogs().Inform(LinkWatch::NothingToRecord);
    if (!TheDialogs().Ask(QString::fromUtf8(definition_.confirmation))) return;
    for (const PointControls& p : kPoints) (this->*p.record)->setEnabled(false);
    QPushButton& pressed = *(this->*kPoints[point].record);
    sampler_->Start(
        kRecordingMeasurements, [volts = definition_.volts](const CraneState& live) { return live.*volts; },
        [&pressed](const LiveSample& sample) { pressed.setText(LiveSampler::Counting(sample)); },
        [this, point](const LiveSample& sample) { Sampled(point, sample); });
}

// A sample of a recorder that stopped answering, or of a sensor that still
// moves, records nothing; a steady one records its mean.
void TThreePointForm::Sampled(int point, const LiveSample& sample) {
    EndSampling();
    switch (JudgeSample(sample, kSteadyPositionVolts, BoomMustStand::No)) {
        case SampleVerdict::Lost: return TheDialogs().Inform(LinkWatch::NothingToRecord);
        case SampleVerdict::Unsteady: return TheDialogs().Inform(LiveSampler::UnsteadyVoltage(sample, kSteadyPositionVolts));
        case SampleVerdict::BoomMoved:
        case SampleVerdict::Steady: break;
    }
    const long double volts = sample.Mean();
    const QString doubts = DoubtsAbout(point, volts);
    if (!doubts.isEmpty() && !TheDialogs().Ask(doubts)) return;
    TSpinExtEdit& edit = *(this->*kPoints[point].voltage);
    const EditHistory::OneStep step(*history_, {&edit});
    edit.SetValue(volts);
    if (definition_.recordedColour == RecordedColour::AquaAlways) PaintBase(edit, kAqua);
    Announce(QStringLiteral("Точка %1 (%2): записано %3").arg(point + 1).arg(ReferenceText(point), edit.text().trimmed()));
}

void TThreePointForm::EndSampling() {
    sampler_->Abandon();
    for (const PointControls& p : kPoints) {
        (this->*p.record)->setText(kRecord);
        (this->*p.record)->setEnabled(true);
    }
}

void TThreePointForm::hideEvent(QHideEvent* event) {
    TopWindow::hideEvent(event);
    if (!event->spontaneous()) EndSampling();
}

// The question to ask before recording `volts` at `point`, or nothing: a
// voltage outside the sensor's tolerances (where the sensors window has set
// a range), or one that would show as another point's, makes no curve the
// crane can be measured by.
QString TThreePointForm::DoubtsAbout(int point, long double volts) const {
    QStringList doubts;
    const long double least = Settings().GetReal24(SettingsAddr::ToleranceMin(definition_.tolerances));
    const long double most = Settings().GetReal24(SettingsAddr::ToleranceMax(definition_.tolerances));
    const bool rangeSet = Hundredths(least) < Hundredths(most);
    if (rangeSet && (Hundredths(volts) < Hundredths(least) || Hundredths(volts) > Hundredths(most)))
        doubts << QStringLiteral("вне допуска датчика %1…%2")
                      .arg(FormatValueText(QStringLiteral("#####0.00"), least), ShownVolts(most));
    QStringList sameAs;
    for (int k = 0; k < 3; ++k)
        if (k != point && ShownVolts(volts) == ShownVolts((this->*kPoints[k].voltage)->Value()))
            sameAs << QString::number(k + 1);
    if (!sameAs.isEmpty())
        doubts << (sameAs.size() == 1 ? QStringLiteral("равно напряжению точки %1")
                                      : QStringLiteral("равно напряжению точек %1"))
                      .arg(sameAs.join(QStringLiteral(" и ")));
    if (doubts.isEmpty()) return {};
    return QStringLiteral("Точка %1 (%2): напряжение %3 %4. Записать?")
        .arg(QString::number(point + 1), ReferenceText(point), ShownVolts(volts), doubts.join(QStringLiteral(" и ")));
}

// The point's reference value as the window shows it.
QString TThreePointForm::ReferenceText(int point) const {
    const PointControls& p = kPoints[point];
    if (ReferencesEdited()) return (this->*p.editedReference)->text().trimmed();
    return (this->*p.shownReference)->text().trimmed();
}

void TThreePointForm::QueryVoltage(long double& value) {
    value = TheCraneState().*definition_.volts;
    Y->SetValue(definition_.measured ? TheCraneState().*definition_.measured : AzimuthOverTheEdits(value));
}

void TThreePointForm::VoltageWritten(TSpinExtEdit& edit) { PaintBase(edit, kLime); }

// The curve through the window's own voltages and azimuths as the edits hold
// them now, not through the stored ones that the live measurement uses.
long double TThreePointForm::AzimuthOverTheEdits(long double volts) const {
    const long double azimuth =
        RationalFit3(X1->Value(), y1->Value(), X2->Value(), y2->Value(), X3->Value(), y3->Value(), volts);
    return ClampBetween(0, azimuth, kFullCircle);
}

}  // namespace kbln
