#pragma once
// The loading histogram of the registration check: thirteen bars for the
// loading percentages 10 % to 130 %, each with its count on top, green up to
// 100 % and red for the overloads from 110 % on.

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QValueAxis>

#include <cstdint>
#include <functional>

namespace kbln {

class TGistHistogram : public QChartView {
public:
    explicit TGistHistogram(QWidget* parent = nullptr);

    // Every bar back to 0; the counts are marked in the system's number format.
    void Reset();
    void SetCount(int bar, std::uint32_t count);
    std::uint32_t Count(int bar) const;

    std::function<void()> onDoubleClick;

    QBarSeries* Series1;
    QBarSet* Bars;
    QBarCategoryAxis* PercentAxis;
    QValueAxis* CountAxis;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FitCountAxis();
};

}  // namespace kbln
