#include "widgets/ExtText.h"

#include <utility>

#include "widgets/ValueText.h"

namespace kbln {
namespace {
constexpr int kDefaultWidth = 70;
constexpr int kDefaultHeight = 25;
}  // namespace

TExtText::TExtText(QWidget* parent) : QLabel(parent), queryTimer_(new QTimer(this)) {
    // Captions and units are shown as written, never read as markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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

void TExtText::ShowValue() { setText(ShownText(value_)); }

// Any number is shown as it is: a display neither limits nor rounds it away.
void TExtText::SetValue(long double v) {
    const QString oldText = ShownText(value_);
    const long double old = std::exchange(value_, v);
    ShowValue();
    if (!isVisible() || !isEnabled() || oldText == text() || !onChangeValue) return;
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

void TExtText::InitOne() {
    setEnabled(true);
    long double v = value_;
    if (onQuery) {
        const auto handler = onQuery;
        handler(this, queryCod_, valueAdr_, v);
    }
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
    const auto handler = onQuery;
    handler(this, queryCod_, valueAdr_, v);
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

}  // namespace kbln
