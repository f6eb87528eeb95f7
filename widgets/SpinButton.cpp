// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SpinButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace kbln {

// Turns mouse presses on two stacked halves into calls of OnUpClick and OnDownClick. A press
// records its half, starts the timer and clicks once; RepeatTick() then clicks again while the
// pointer is on that half. The release, disabling or hiding all end in EndPress(), which stops the
// timer and clears the press. Painting reads the same two state fields, so whatever changes them
// also asks for a repaint.
TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent) {
    setMinimumWidth(kMinimumWidth);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    repeatTimer_.setTimerType(Qt::PreciseTimer);
    connect(&repeatTimer_, &QTimer::timeout, this, &TSpinButton::RepeatTick);
}

// The upper half takes the upper half of the height and the lower half the
// rest; they share one pixel row, where their edges meet.
QRect TSpinButton::UpRect() const { return {0, 0, width(), height() / 2 + 1}; }

QRect TSpinButton::DownRect() const { return {0, height() / 2, width(), height() - height() / 2}; }

// The shared row counts as lower: at height 25 the halves cover rows 0 to 12 and 12 to 24, and y =
// 12 gives Down.
TSpinButton::Half TSpinButton::HalfAt(QPoint position) const {
    if (!rect().contains(position)) return Half::None;
    return position.y() < height() / 2 ? Half::Up : Half::Down;
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Half half = HalfAt(event->position().toPoint());
    if (half == Half::None) return;
    TakeFocusIntoControl();
    pressed_ = half;
    pointerOnPressed_ = true;
    update();
    // The timer starts before the click, and the click comes last: a handler that disables or
    // hides the button ends the press, and a later start would set the repeat going again.
    repeatTimer_.start(kFirstRepeatMs);
    Click(half);
}

void TSpinButton::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ == Half::None) return;
    const bool onPressed = HalfAt(event->position().toPoint()) == pressed_;
    if (onPressed == pointerOnPressed_) return;
    // Leaving the half only pauses the clicks. The timer runs on, and coming back resumes them.
    pointerOnPressed_ = onPressed;
    update();
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) EndPress();
}

// A press must not outlive the button's use: a handler may disable or hide
// the field while the mouse button is held, and then no release arrives.
void TSpinButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) EndPress();
    QWidget::changeEvent(event);
}

void TSpinButton::hideEvent(QHideEvent* event) {
    EndPress();
    QWidget::hideEvent(event);
}

void TSpinButton::TakeFocusIntoControl() {
    if (focusControl_ && focusControl_->isEnabled() && focusControl_->isVisible() &&
        focusControl_->focusPolicy() != Qt::NoFocus)
        focusControl_->setFocus(Qt::MouseFocusReason);
}

void TSpinButton::Click(Half half) {
    // A copy: the handler may replace itself while it runs.
    const auto handler = half == Half::Up ? OnUpClick : OnDownClick;
    // Calling an empty std::function throws, so a half without a handler does nothing.
    if (handler) handler();
}

void TSpinButton::RepeatTick() {
    if (pressed_ == Half::None || !isEnabled()) {
        EndPress();
        return;
    }
    // The first tick shortens the wait, giving clicks at 0, 400, 500 and 600 ms. The interval is
    // set only when it differs, since setting it restarts a running timer.
    if (repeatTimer_.interval() != kRepeatMs) repeatTimer_.setInterval(kRepeatMs);
    if (pointerOnPressed_) Click(pressed_);
}

void TSpinButton::EndPress() {
    repeatTimer_.stop();
    if (pressed_ == Half::None) return;
    pressed_ = Half::None;
    pointerOnPressed_ = false;
    update();
}

void TSpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintHalf(painter, Half::Up);
    // Drawn second, the lower half covers the shared pixel row.
    PaintHalf(painter, Half::Down);
}

void TSpinButton::PaintHalf(QPainter& painter, Half half) const {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = half == Half::Up ? UpRect() : DownRect();
    const bool sunken = pressed_ == half && pointerOnPressed_;
    button.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = button.rect.adjusted(3, 2, -3, -2);
    if (sunken) arrow.rect.translate(1, 1);
    const auto primitive = half == Half::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown;
    style()->drawPrimitive(primitive, &arrow, &painter, this);
}

}  // namespace kbln
