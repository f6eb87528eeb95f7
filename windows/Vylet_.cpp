// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Vylet_.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

#include "measure/CraneState.h"
#include "settings/CraneConfig.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "windows/Forms.h"
#include "windows/Geometry_.h"

namespace kbln {

namespace {

namespace S = SettingsAddr;
using Form = TVylet_Form;

constexpr char kMetres[] = "#####0.00 m";
constexpr EditLook kDeflectionLook{" #0.00°", -10, 10, 0.01};
// The boom values are asked for every 250 ms, about four times a second.
constexpr int kQueryMs = 250;
constexpr QSize kValueSize(121, 25);
// Both addresses lie in the same table of points: index 0 is the offset at the minimum length,
// index 1 the one at the maximum.
constexpr std::uint16_t kSheaveOffsetAtMin = S::Point(S::RadiusNorms, 0);
constexpr std::uint16_t kSheaveOffsetAtMax = S::Point(S::RadiusNorms, 1);

// The head sheave's offset at the maximum length, shown and edited as its
// growth over the offset at the minimum length (which the geometry window
// edits): both are read afresh at every use.
long double ReadSheaveOffsetGrowth(std::uint16_t atMax) {
    // With 1.50 stored for the minimum length and 1.80 for the maximum, the edit shows 0.30.
    return Settings().GetReal24(atMax) - Settings().GetReal24(kSheaveOffsetAtMin);
}
void WriteSheaveOffsetGrowth(std::uint16_t atMax, long double growth) {
    // The inverse of the read: a growth of 0.30 over a minimum of 1.50 stores 1.80. Only the
    // maximum's number is written. Since it is stored as a sum, a later change of the minimum
    // alone changes the growth shown here, not the stored maximum.
    Settings().PutReal24(atMax, growth + Settings().GetReal24(kSheaveOffsetAtMin));
}
// Wraps the pair of functions as a field, so that the binding table can hold this derived number
// beside the plainly stored ones.
constexpr Field SheaveOffsetGrowthAt(std::uint16_t atMax) {
    return {atMax, 0, ReadSheaveOffsetGrowth, WriteSheaveOffsetGrowth};
}

// The deflection angles lie 3 bytes apart, in the same order as the length points in the display
// table: offset 3 is the middle length in both.
const EditBinding<Form> kEdits[] = {
    // control, name, human name, field, look
    {&Form::y1, "y1", "Угол прогиба при мин. длине стрелы", Real24At(S::DeflectionAngles, 0), kDeflectionLook},
    {&Form::y2, "y2", "Угол прогиба при сред. длине стрелы", Real24At(S::DeflectionAngles, 3), kDeflectionLook},
    {&Form::y3, "y3", "Угол прогиба при макс. длине стрелы", Real24At(S::DeflectionAngles, 6), kDeflectionLook},
    {&Form::SpinExtEdit1, "SpinExtEdit1", "Коррекция вылета при максимальной длине стрелы.",
     SheaveOffsetGrowthAt(kSheaveOffsetAtMax), {" #0.00", -30, 30, 0.01}},
};

// The radius and the angle have no query of their own: the length's sets them.
const DisplayBinding<Form> kDisplays[] = {
    {.control = &Form::ExtText1, .name = "ExtText1", .label = "Длина стрелы:", .format = kMetres,
     .queryInterval = kQueryMs, .query = &Form::QueryBoom},
    {.control = &Form::ExtText3, .name = "ExtText3", .label = "Угол стрелы:", .format = "#####0.0°"},
    {.control = &Form::ExtText2, .name = "ExtText2", .label = "Вылет:", .format = kMetres},
    {.control = &Form::ExtText4, .name = "ExtText4", .label = "Длина стрелы: мин.", .format = kMetres,
     .stored = Real24At(S::LengthPoints, 0)},
    {.control = &Form::ExtText5, .name = "ExtText5", .label = "Длина стрелы: сред.", .format = kMetres,
     .stored = Real24At(S::LengthPoints, 3)},
    {.control = &Form::ExtText6, .name = "ExtText6", .label = "Длина стрелы: макс.", .format = kMetres,
     .stored = Real24At(S::LengthPoints, 6)},
};

}  // namespace

std::span<const EditBinding<TVylet_Form>> TVylet_Form::Edits() { return kEdits; }
std::span<const DisplayBinding<TVylet_Form>> TVylet_Form::Displays() { return kDisplays; }

TVylet_Form::TVylet_Form(QWidget* parent) : TopWindow(QStringLiteral("Вылет стрелы"), parent) { Build(); }

// The bindings come first: the sizes, the history and both groups below use the controls through
// their member pointers, which must be set by then.
void TVylet_Form::Build() {
    BindDisplays(*this, this, kDisplays);
    BindEdits(*this, this, kEdits);
    for (const auto& b : kDisplays) (this->*b.control)->setFixedSize(kValueSize);
    for (const auto& b : kEdits) (this->*b.control)->setFixedSize(kValueSize);
    // Silent until the window is first shown.
    ExtText1->setEnabled(false);
    // The font is changed in a copy and has to be set back to take effect.
    QFont bold = ExtText2->font();
    bold.setBold(true);
    ExtText2->setFont(bold);

    Button1 = MakeCloseButton(this, "Button1");
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    // Attached without save and restore hooks: an edit here carries no mark beside its number that
    // an undo would have to bring back.
    history_ = EditHistory::Attach(*this, BoundEdits(*this, kEdits));

    auto* root = new QVBoxLayout(this);
    root->addWidget(BuildLiveValues());
    root->addWidget(BuildDeflection());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(history_->Button());
    buttons->addStretch();
    root->addLayout(buttons);
    // The window is held at the size its layout asks for, so it shrinks when the boom type hides
    // columns and cannot be resized by hand.
    root->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TVylet_Form::BuildLiveValues() {
    GroupBox1 = MakeGroup(this, "GroupBox1", "Текущие значения");
    auto* row = new QHBoxLayout(GroupBox1);
    const std::pair<const char*, const char*> labels[] = {{"Label1", "Длина стрелы:"}, {"Label2", "Угол стрелы:"},
                                                          {"Label3", "Вылет:"}};
    // In the order of the captions, not of the names: the angle is ExtText3 and the radius
    // ExtText2.
    TExtText* values[] = {ExtText1, ExtText3, ExtText2};
    for (int k = 0; k < 3; ++k) {
        row->addWidget(MakeLabel(GroupBox1, labels[k].first, labels[k].second, values[k]));
        row->addWidget(values[k]);
    }
    row->addStretch();
    return GroupBox1;
}

// The three columns stand for the length points min, mid and max, each
// coefficient under its point; the correction stands to the right.
QWidget* TVylet_Form::BuildDeflection() {
    auto* block = new QWidget(this);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);

    GroupBox2 = MakeGroup(block, "GroupBox2", "Прогиб стрелы от нагрузки");
    auto* grid = new QGridLayout(GroupBox2);
    grid->addWidget(MakeLabel(GroupBox2, "Label4", "Длина стрелы:", ExtText4), 0, 0);
    grid->addWidget(MakeLabel(GroupBox2, "Label5", "Угол прогиба:", y1), 1, 0);
    // Each pair is one grid column. Column 0 holds the row captions, so pair k goes to column k +
    // 1.
    const std::pair<TExtText*, TSpinExtEdit*> columns[] = {{ExtText4, y1}, {ExtText5, y2}, {ExtText6, y3}};
    for (int k = 0; k < 3; ++k) {
        grid->addWidget(columns[k].first, 0, k + 1);
        grid->addWidget(columns[k].second, 1, k + 1);
    }

    auto* correction = new QVBoxLayout;
    Label6 = MakeLabel(block, "Label6", "Коррекция вылета при максимальной длине стрелы.", SpinExtEdit1);
    Label6->setWordWrap(true);
    // Two value widths, 242 pixels: the long caption wraps within them instead of widening the
    // window.
    Label6->setFixedWidth(2 * kValueSize.width());
    correction->addWidget(Label6);
    correction->addWidget(SpinExtEdit1);
    correction->addStretch();

    row->addWidget(GroupBox2, 0, Qt::AlignTop);
    row->addLayout(correction);
    row->addStretch(1);  // the group keeps the width of the columns it shows
    return block;
}

// The focus starts on the close button, so that a key pressed at once does not land in a
// coefficient.
void TVylet_Form::Shown() {
    Button1->setFocus();
    ShowImage();
    // Placed last: the boom type sets the window's size.
    CentreOnScreen(*this);
}

// The history is cleared after the edits are filled, so no undo reaches back to numbers from
// before the refill. Activating the layout last applies the new visibility at once; otherwise
// Shown would centre the window by an outdated size.
void TVylet_Form::ShowImage() {
    TExtText::InitAll(*this);
    TSpinExtEdit::InitAll(*this);
    history_->Clear();
    ApplyBoomTypeLayout();
    layout()->activate();
}

// The displays stop and show 0 until the window is shown again; the geometry
// window, opened with this one, goes with it.
void TVylet_Form::closeEvent(QCloseEvent* event) {
    TExtText::PassAll(*this);
    event->accept();
    TGeometry_Form& geometry = *TheForms().Geometry_Form;
    // Qt sends a close event even to a hidden widget, hence the check.
    if (geometry.isVisible()) geometry.close();
}

// For a boom of constant length only the first column, ExtText4 with y1, stays on show. Hiding
// changes no stored number, so the other coefficients are there again when the type goes back to
// telescopic.
void TVylet_Form::ApplyBoomTypeLayout() {
    const bool telescopic = TheCraneConfig().telescopic;
    for (QWidget* w : std::initializer_list<QWidget*>{ExtText5, ExtText6, y2, y3, Label6, SpinExtEdit1})
        w->setVisible(telescopic);
}

// Runs as ExtText1's query: the length goes back through the reference, the other two are set
// directly. One call fills all three, so they change together.
void TVylet_Form::QueryBoom(long double& value) {
    const CraneState& live = TheCraneState();
    value = live.BoomLength;
    ExtText2->SetValue(live.Radius);
    ExtText3->SetValue(live.BoomAngle);
}

// Only a change of boom type matters here. A hidden window can skip it, because ShowImage applies
// the layout afresh on the next showing.
void TVylet_Form::FollowCraneChange(CraneChange change) {
    if ((change == CraneChange::Telescopic || change == CraneChange::ConstantLength) && isVisible())
        ApplyBoomTypeLayout();
}

}  // namespace kbln
