// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The display of a live measurement or of a stored value that a window shows
// but does not edit: one number through a picture format, optionally after a
// caption. The window supplies the number through onQuery, once when it
// initialises its widgets and, with AutoQuery, every QueryInterval ms from
// the widget's own timer.
//
// A display of a live value (one that queries periodically, or one that such
// a query fills) shows "н/д" (no data) in place of its number while the live
// values are not current, so a stale number never passes for a live one.
//
// A screen reader says each new value of the control that has the focus. A
// focused live display is read as it gets the focus; after that it tells a
// new value at most every RetellSeconds, and only one that moved by more
// than the last digit it shows, so that a live value that changes several
// times a second is not read out without end. The screen reader's own
// command reads it at any time.

#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

#include "widgets/OwnedWidgets.h"
#include "widgets/ValueEvents.h"

namespace kbln {

class TExtText : public QLabel, public CreationOrdered {
    Q_OBJECT

public:
    explicit TExtText(QWidget* parent = nullptr);
    ~TExtText() override;

    long double Value() const { return value_; }
    void SetValue(long double v);
    const QString& ValueCaption() const { return valueCaption_; }
    void SetValueCaption(const QString& c);
    const QString& ValueFormat() const { return valueFormat_; }
    void SetValueFormat(const QString& f);
    // The limits are kept for the window; they neither limit nor mark the value.
    long double ValueMin() const { return valueMin_; }
    void SetValueMin(long double m) { valueMin_ = m; }
    long double ValueMax() const { return valueMax_; }
    void SetValueMax(long double m) { valueMax_ = m; }
    std::int32_t QueryCod() const { return queryCod_; }
    void SetQueryCod(std::int32_t cod) { queryCod_ = cod; }
    std::int32_t ValueAdr() const { return valueAdr_; }
    void SetValueAdr(std::int32_t adr) { valueAdr_ = adr; }
    bool AutoQuery() const { return autoQuery_; }
    void SetAutoQuery(bool on);
    std::int32_t QueryInterval() const { return queryInterval_; }
    void SetQueryInterval(std::int32_t ms);

    TChangeEvent onChangeValue;
    TQueryEvent onQuery;

    void ShowValue();
    void InitOne();
    void PassOne();
    // One tick of the query timer.
    void QueryTick();

    // Every widget of the window whose class is exactly TExtText.
    static void InitAll(QWidget& window);
    static void PassAll(QWidget& window);

    // Asked at every showing of an enabled live display: false while the
    // live values are not current (the link to the recorder is lost). The
    // number is kept meanwhile and shown again once they are. Unset, live
    // values are always current.
    static void SetLiveValuesCurrent(std::function<bool()> current);
    static const QString NoDataText;  // "н/д"
    static constexpr int RetellSeconds = 5;
    // The clock of the retelling; unset, the steady clock. For tests.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static void InstallClock(Clock clock);
    // This live display shows NoDataText now: its number is no reading, and a
    // window must not record it.
    bool LiveValueMissing() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString ShownText(long double v) const;
    void TellShown();
    bool WorthRetelling() const;
    static std::chrono::steady_clock::time_point Now();
    void RunQuery(long double& v);
    void FollowAutoQuery();

    static std::function<bool()>& LiveValuesCurrent();
    static inline TExtText* liveQuery_ = nullptr;  // the live display whose query runs now

    long double value_ = 0.0L;
    long double valueMin_ = -1.0L;
    long double valueMax_ = 1.0L;
    QString valueCaption_;
    QString valueFormat_ = QStringLiteral("#####0.00 ");
    std::int32_t queryCod_ = 0;
    std::int32_t valueAdr_ = 0;
    bool autoQuery_ = false;
    std::int32_t queryInterval_ = 1000;
    bool filledByLiveQuery_ = false;
    QTimer* queryTimer_;
    // What the screen reader was last told of the focused display, and when.
    long double toldValue_ = 0.0L;
    std::chrono::steady_clock::time_point toldAt_{};
    bool toldMissing_ = false;
};

}  // namespace kbln
