// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loading histogram of the registration check: thirteen bars for the
// loading percentages 10 % to 130 %, each with its count on top, green up to
// 100 % and red for the overloads from 110 % on.

#include <QColor>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "settings/OperationLog.h"
#include "windows/ChartWidget.h"

namespace kbln {

class TGistHistogram : public TChartWidget {
public:
    explicit TGistHistogram(QWidget* parent = nullptr);

    // Every bar back to 0.
    void Reset();
    // The count as the storage holds it; 0xFFFFFFFF, erased storage that was
    // never written, is no count: its bar stays empty, marked "—".
    void SetCount(int bar, std::uint32_t count);
    std::uint32_t Count(int bar) const { return counts_.at(static_cast<std::size_t>(bar)); }

    // How each bar is drawn: its place, its fill, its count as marked above it
    // (in the system's number format) and its percentage below it.
    QRectF BarRect(int bar) const;
    static QColor BarColour(int bar);
    QString MarkText(int bar) const;
    static QString BarLabel(int bar);

    QString ShownText() const override;

    std::function<void()> onDoubleClick;

protected:
    chart::Margins ExtraRoom() const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FitCountAxis();
    QRectF BarRect(const chart::Plot& plot, int bar) const;

    std::array<std::uint32_t, HistogramBars> counts_{};
};

}  // namespace kbln
