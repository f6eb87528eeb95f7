// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load chart view's chart: the rated capacity over the radius as a red
// line 4 pixels wide without point markers, "Грузоподъемность" over the top
// of the vertical axis and "Вылет" beyond the right end of the horizontal
// one, and the current-load bar standing on the capacity axis' zero at the
// current radius.

#include <QFrame>
#include <QList>
#include <QPointF>

#include "windows/ChartWidget.h"

namespace kbln {

class TCapacityChart : public TChartWidget {
public:
    explicit TCapacityChart(QWidget* parent = nullptr);

    static constexpr int LineWidth = 4;
    static constexpr int BarWidth = 10;
    static constexpr int BarOutline = 2;
    static constexpr int MinBarHeight = 4;

    // The curve, its points in rising radius order, over the given axes.
    void SetCurve(const QList<QPointF>& points, chart::Range radii, chart::Range capacities);
    const QList<QPointF>& Points() const { return points_; }

    // The bar at a radius as high as a load; red when the crane is overloaded.
    void ShowLoad(long double radius, long double load, bool overloaded);
    void HideLoad();

    QString ShownText() const override;

    QFrame* Shape1;  // the current-load bar: lime, red when overloaded

protected:
    chart::Margins ExtraRoom() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceLoadBar();

    QList<QPointF> points_;
    long double radius_ = 0, load_ = 0;
};

}  // namespace kbln
