// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ExtText.h"

#include <QAccessible>
#include <QEvent>

#include <utility>

#include "measure/FormatValue.h"
#include "widgets/AccessibleEvents.h"
#include "widgets/ExtTextAccessible.h"
#include "widgets/ValueText.h"

namespace kbln {
namespace {
constexpr int kDefaultWidth = 70;
constexpr int kDefaultHeight = 25;

TExtText::Clock& RetellClock() {
    static TExtText::Clock clock;
    return clock;
}
}  // namespace

// Short enough for the narrowest display at its font; the same as "нет данных".
const QString TExtText::NoDataText = QStringLiteral("н/д");

TExtText::TExtText(QWidget* parent) : QLabel(parent), queryTimer_(new QTimer(this)) {
    InstallExtTextAccessibility();
    // Captions and units are shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Tab reaches it, so that a screen reader reads it in its turn.
    setFocusPolicy(Qt::TabFocus);
    resize(kDefaultWidth, kDefaultHeight);
    FitFontToHeight(*this);
    ShowValue();
    queryTimer_->setInterval(queryInterval_);
    connect(queryTimer_, &QTimer::timeout, this, &TExtText::QueryTick);
}

TExtText::~TExtText() { delete std::exchange(queryTimer_, nullptr); }

QString TExtText::ShownText(long double v) const {
    return ' ' + valueCaption_ + ' ' + FormatValueText(valueFormat_, v) + ' ';
}

void TExtText::ShowValue() {
    const QString shown = LiveValueMissing() ? ' ' + valueCaption_ + ' ' + NoDataText + ' ' : ShownText(value_);
    if (shown == text()) return;
    setText(shown);
    if (AccessibilityHeard()) TellShown();
}

// Its accessible name is the shown text: told as a label's text change is.
// The new value goes out unless the focused live display told one too
// lately; a reading lost or back is always told.
void TExtText::TellShown() {
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    TellAccessibility(renamed);
    if (hasFocus() && (autoQuery_ || filledByLiveQuery_)) {
        if (LiveValueMissing() == toldMissing_ && !WorthRetelling()) return;
        toldValue_ = value_;
        toldAt_ = Now();
        toldMissing_ = LiveValueMissing();
    }
    QAccessibleValueChangeEvent changed(this, static_cast<double>(value_));
    TellAccessibility(changed);
}

bool TExtText::WorthRetelling() const {
    const long double moved = value_ > toldValue_ ? value_ - toldValue_ : toldValue_ - value_;
    const long double lastDigit = FormatResolution(valueFormat_.toStdString());
    return Now() - toldAt_ >= std::chrono::seconds(RetellSeconds) && moved > lastDigit * (1 + 1e-9L);
}

// Getting the focus is a reading of its own.
void TExtText::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    toldValue_ = value_;
    toldAt_ = Now();
    toldMissing_ = LiveValueMissing();
}

void TExtText::InstallClock(Clock clock) { RetellClock() = std::move(clock); }

std::chrono::steady_clock::time_point TExtText::Now() {
    return RetellClock() ? RetellClock()() : std::chrono::steady_clock::now();
}

std::function<bool()>& TExtText::LiveValuesCurrent() {
    static std::function<bool()> current;
    return current;
}

void TExtText::SetLiveValuesCurrent(std::function<bool()> current) { LiveValuesCurrent() = std::move(current); }

bool TExtText::LiveValueMissing() const {
    const auto& current = LiveValuesCurrent();
    return (autoQuery_ || filledByLiveQuery_) && isEnabled() && current && !current();
}

// Any number is shown as it is: a display neither limits nor rounds it away.
// A change is told when the number as shown changes, whatever the look.
void TExtText::SetValue(long double v) {
    if (liveQuery_ && liveQuery_ != this) filledByLiveQuery_ = true;
    const QString oldText = ShownText(value_);
    const long double old = std::exchange(value_, v);
    ShowValue();
    if (!isVisible() || !isEnabled() || oldText == ShownText(v) || !onChangeValue) return;
    const auto handler = onChangeValue;  // the handler may replace itself
    handler(this, old, v);
}

void TExtText::SetValueCaption(const QString& c) {
    valueCaption_ = CutTo255(c);
    ShowValue();
}

void TExtText::SetValueFormat(const QString& f) {
    valueFormat_ = CutTo255(f);
    ShowValue();
}

void TExtText::SetAutoQuery(bool on) {
    autoQuery_ = on;
    FollowAutoQuery();
}

void TExtText::SetQueryInterval(std::int32_t ms) {
    if (ms == queryInterval_) return;
    queryInterval_ = ms;
    if (ms > 0) queryTimer_->setInterval(ms);  // restarts a running timer with the new period
    FollowAutoQuery();
}

// The timer runs exactly while AutoQuery is on. A period of zero or less
// would tick on every pass of the event loop, so it stops the queries.
void TExtText::FollowAutoQuery() {
    if (autoQuery_ && queryInterval_ > 0) {
        if (!queryTimer_->isActive()) queryTimer_->start();
    } else {
        queryTimer_->stop();
    }
}

// Whatever another display is given while a live one queries is live too.
void TExtText::RunQuery(long double& v) {
    const auto handler = onQuery;  // the handler may replace itself
    TExtText* const outer = liveQuery_;
    if (autoQuery_) liveQuery_ = this;
    handler(this, queryCod_, valueAdr_, v);
    liveQuery_ = outer;
}

void TExtText::InitOne() {
    setEnabled(true);
    long double v = value_;
    if (onQuery) RunQuery(v);
    SetValue(v);
}

void TExtText::PassOne() {
    value_ = 0.0L;
    ShowValue();
    setEnabled(false);
}

// The timer stands still while the handler runs, so a slow handler never
// overlaps itself; the next period counts from the end of this query.
void TExtText::QueryTick() {
    if (!isEnabled() || !onQuery || !isVisible()) return;
    long double v = value_;
    queryTimer_->stop();
    RunQuery(v);
    FollowAutoQuery();
    SetValue(v);
}

void TExtText::InitAll(QWidget& window) {
    for (const auto& widget : OwnedWidgetsOfExactClass<TExtText>(window))
        if (widget) widget->InitOne();
}

void TExtText::PassAll(QWidget& window) {
    for (const auto& widget : OwnedWidgetsOfExactClass<TExtText>(window))
        if (widget) widget->PassOne();
}

void TExtText::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    FitFontToHeight(*this);
    update();
}

// Only an enabled display says it has no data: a disabled one shows its
// number as it stands.
void TExtText::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) ShowValue();
}

}  // namespace kbln
