// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows' charts: a widget painted with QPainter over the chart geometry
// that the report's pictures use too. It lays out its plot area for its size
// and font, paints the frame, the grid lines and the numbers at the ticks, and
// tells a screen reader what it shows.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "report/ChartGeometry.h"

class QPainter;

namespace kbln {

class TChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit TChartWidget(QWidget* parent = nullptr);

    chart::Range XRange() const { return x_.range; }
    chart::Range YRange() const { return y_.range; }
    // The plot area and its axes for the widget's present size, in its own pixels.
    chart::Plot Plot() const;
    QRectF PlotArea() const;
    QPointF PixelOf(QPointF value) const;

    // What the chart shows, in words: a screen reader hears it after the
    // chart's human name.
    virtual QString ShownText() const = 0;

protected:
    // An axis: its range and about how many tick intervals it is drawn with;
    // an axis of 0 intervals has no numbers (the bars name their own places).
    struct Axis {
        chart::Range range;
        int intervals = 0;
    };
    void SetAxes(Axis x, Axis y);
    // Room beyond the tick numbers, for a title or the axes' captions.
    virtual chart::Margins ExtraRoom() const { return {0, 0, 0, 0}; }

    // The white plot area with its frame, the grid lines and the numbers.
    void PaintAxes(QPainter& painter) const;
    // A number of an axis in the system's number format.
    static QString TickLabel(long double value, long double step);
    // A box of the chart geometry in the widget's pixels.
    static QRectF RectOf(const chart::Box& box);

private:
    chart::Margins TickRoom() const;

    Axis x_, y_;
};

}  // namespace kbln
