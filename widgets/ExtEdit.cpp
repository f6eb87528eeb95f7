// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ExtEdit.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <utility>

#include "measure/FormatValue.h"
#include "widgets/AccessibleEvents.h"
#include "widgets/CommaToPoint.h"
#include "widgets/LineEditAccessible.h"
#include "widgets/SpinButton.h"
#include "widgets/ValueText.h"

namespace kbln {
namespace {

constexpr int kDefaultWidth = 121;
constexpr int kDefaultHeight = 25;
// Values closer to zero than this are taken for zero: they are what is left
// of a sum of steps that should have come back to zero.
constexpr long double kZeroBand = 1e-10L;

bool IsEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

TExtEdit::TExtEdit(QWidget* parent) : QLineEdit(parent) {
    InstallLineEditAccessibility();
    resize(kDefaultWidth, kDefaultHeight);
    FitFontToHeight(*this);
    ShowValue();
}

QString TExtEdit::ShownText(long double v) const { return ' ' + FormatValueText(valueFormat_, v); }

// A new text is told as the field's new value: a screen reader says it when
// the field has the focus, after a step, an applied number or an undo.
void TExtEdit::ShowValue() {
    const QString shown = ShownText(value_);
    const bool changed = shown != text();
    setText(shown);
    update();
    if (changed) TellValue();
}

void TExtEdit::TellValue() {
    if (!AccessibilityHeard()) return;
    QAccessibleValueChangeEvent event(this, static_cast<double>(value_));
    TellAccessibility(event);
}

void TExtEdit::SetValue(long double v) {
    const long double old = value_;
    if (!(v <= valueMax_)) v = valueMax_;  // also takes a NaN to the upper limit
    if (v < valueMin_) v = valueMin_;
    if (std::fabs(v) < kZeroBand) v = 0.0L;
    value_ = v;
    ShowValue();
    // Only a change that the engineer can see is reported, and only by a
    // widget in use: not while hidden or disabled.
    if (ShownText(old) == text() || !onChangeValue || !isVisible() || !isEnabled()) return;
    const auto handler = onChangeValue;  // the handler may replace itself
    handler(this, old, v);
}

void TExtEdit::SetValueMin(long double m) {
    valueMin_ = m;
    if (m > value_) SetValue(m);
}

void TExtEdit::SetValueMax(long double m) {
    valueMax_ = m;
    if (!(m >= value_)) SetValue(m);
}

void TExtEdit::SetValueFormat(const QString& f) {
    valueFormat_ = CutTo255(f);
    ShowValue();
}

void TExtEdit::Load(const TExtEditDefinition& definition) {
    if (definition.ValueFormat) SetValueFormat(*definition.ValueFormat);
    if (definition.ValueMin) SetValueMin(*definition.ValueMin);
    if (definition.ValueMax) SetValueMax(*definition.ValueMax);
    if (definition.Value) SetValue(*definition.Value);
    if (definition.QueryCod) SetQueryCod(*definition.QueryCod);
    if (definition.ValueAdr) SetValueAdr(*definition.ValueAdr);
}

// The value that onInit supplies is shown as it is, even outside the limits:
// it is the stored number, and the next set limits it.
void TExtEdit::InitOne() {
    setEnabled(true);
    if (!onInit) return;
    long double v = value_;
    const auto handler = onInit;
    handler(this, queryCod_, valueAdr_, v);
    const bool changed = ShownText(v) != text();
    setText(ShownText(v));
    value_ = v;
    if (changed) TellValue();
}

void TExtEdit::PassOne() {
    setEnabled(false);
    SetValue(0.0L);
}

void TExtEdit::ApplyText() {
    const auto typed = ParseValueText(text().toStdString());
    SetValue(typed.value_or(value_));
    setModified(false);
}

void TExtEdit::InitAll(QWidget& window) {
    for (const auto& widget : OwnedWidgetsOfExactClass<TExtEdit>(window))
        if (widget) widget->InitOne();
}

void TExtEdit::PassAll(QWidget& window) {
    for (const auto& widget : OwnedWidgetsOfExactClass<TExtEdit>(window))
        if (widget) widget->PassOne();
}

// Enter applies the text and goes no further; a typed comma arrives as a
// point, so that either key types the decimal point. Every other key keeps
// its ordinary editing meaning.
void TExtEdit::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(*event)) {
        ApplyText();
        event->accept();
        return;
    }
    if (CommaToPoint::IsComma(*event)) {
        QKeyEvent point = CommaToPoint::AsPoint(*event);
        QLineEdit::keyPressEvent(&point);
        event->setAccepted(point.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

const QColor TExtEdit::OutlineColour(0x20, 0x20, 0x20);

void TExtEdit::SetOutlined(bool on) {
    if (on == outlined_) return;
    outlined_ = on;
    update();
}

void TExtEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!outlined_) return;
    constexpr int kWidth = 2;
    QPainter painter(this);
    painter.setPen(QPen(OutlineColour, kWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
}

void TExtEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    update();
}

// The field's own context menu takes the focus for a moment; the engineer
// is still editing then, so only a real departure applies the text.
void TExtEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) ApplyText();
}

void TExtEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    FitFontToHeight(*this);
}

TSpinExtEdit::TSpinExtEdit(QWidget* parent) : TExtEdit(parent), spinButton_(new TSpinButton(this)) {
    spinButton_->SetFocusControl(this);
    spinButton_->OnUpClick = [this] { StepUp(); };
    spinButton_->OnDownClick = [this] { StepDown(); };
    spinButton_->show();
    spinButton_->raise();
    resize(width(), kDefaultHeight);
    LayOutSpinButton();
}

TSpinExtEdit::~TSpinExtEdit() { delete std::exchange(spinButton_, nullptr); }

void TSpinExtEdit::StepUp() { Step(valueStep_); }

void TSpinExtEdit::StepDown() { Step(-valueStep_); }

// Text typed since the last apply counts first: the step goes from it.
void TSpinExtEdit::Step(long double amount) {
    if (isModified()) ApplyText();
    SetValue(Value() + amount);
    update();
}

void TSpinExtEdit::InitAll(QWidget& window) {
    for (const auto& widget : OwnedWidgetsOfExactClass<TSpinExtEdit>(window))
        if (widget) widget->InitOne();
}

void TSpinExtEdit::PassAll(QWidget& window) {
    for (const auto& widget : OwnedWidgetsOfExactClass<TSpinExtEdit>(window))
        if (widget) widget->PassOne();
}

// Up and Down step the value as the arrows of its button do, repeating as
// the key repeats; the field is not a list to move the cursor through.
void TSpinExtEdit::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        if (isEnabled() && !isReadOnly()) event->key() == Qt::Key_Up ? StepUp() : StepDown();
        event->accept();
        return;
    }
    TExtEdit::keyPressEvent(event);
}

void TSpinExtEdit::resizeEvent(QResizeEvent* event) {
    TExtEdit::resizeEvent(event);
    LayOutSpinButton();
}

// The button stands at the right end inside the field's frame, as tall as
// the inside and half as wide as the field's height less 3 (at least the
// button's own minimum width). The text keeps clear of it.
void TSpinExtEdit::LayOutSpinButton() {
    if (!spinButton_) return;
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &frame, this);
    const int buttonWidth = std::max((height() - 3) / 2, TSpinButton::kMinimumWidth);
    spinButton_->setGeometry(inside.right() + 1 - buttonWidth, inside.top(), buttonWidth, inside.height());
    setTextMargins(0, 0, buttonWidth, 0);
    spinButton_->raise();
    update();
}

}  // namespace kbln
