// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ChartWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kbln {

namespace {

constexpr int kGap = 6;           // between a number and its axis, and around the plot
constexpr int kTickLength = 4;
const QColor kGridLine(0xDD, 0xDD, 0xDD);
const QColor kFrameLine(0x55, 0x55, 0x55);

// A chart is a picture to a screen reader: its name is the chart's human
// name followed by what it shows, its value what it shows alone.
class AccessibleChart final : public QAccessibleWidget {
public:
    explicit AccessibleChart(TChartWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    // A chart named "Load" that shows "5 t" has the name "Load: 5 t" and the value "5 t". Other
    // kinds of text stay with Qt.
    QString text(QAccessible::Text kind) const override {
        const QString shown = Chart().ShownText();
        if (kind == QAccessible::Value) return shown;
        if (kind == QAccessible::Name) return Chart().accessibleName() + QStringLiteral(": ") + shown;
        return QAccessibleWidget::text(kind);
    }

private:
    // The cast holds because the constructor accepts nothing but a TChartWidget.
    const TChartWidget& Chart() const { return *static_cast<const TChartWidget*>(object()); }
};

// Qt tries the class names of an object from the most derived upwards, so matching the base class
// serves the charts derived from it as well. A nullptr lets Qt go on to other factories; a
// returned interface belongs to Qt.
QAccessibleInterface* AccessibleChartFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(TChartWidget::staticMetaObject.className()) || !object) return nullptr;
    auto* chart = qobject_cast<TChartWidget*>(object);
    return chart ? new AccessibleChart(chart) : nullptr;
}

// Qt asks its factories for each chart's accessibility interface; ours goes
// in with the first chart made.
void InstallAccessibility() {
    // A function-local static runs the lambda on the first call only, however many charts are
    // made.
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleChartFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

TChartWidget::TChartWidget(QWidget* parent) : QWidget(parent) {
    InstallAccessibility();
    // Qt no longer clears the background before a paint event, so a derived chart must cover every
    // pixel itself; PaintAxes does so by filling the whole widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TChartWidget::SetAxes(Axis x, Axis y) {
    x_ = x;
    y_ = y;
    // No layout is stored that could go stale: Plot() works from these axes at each call, and
    // update() only queues the repaint.
    update();
}

QString TChartWidget::TickLabel(long double value, long double step) {
    // Ticks reached by adding steps may miss zero by a rounding error. With a step of 0.2 anything
    // closer to zero than 0.0002 counts as zero.
    if (std::fabs(value) < step / 1000) value = 0;  // no "-0"
    return QLocale().toString(static_cast<double>(value), 'f', chart::TickDecimals(step));
}

// The widest number of the vertical axis beside it, a line of numbers under
// the horizontal one.
chart::Margins TChartWidget::TickRoom() const {
    // The labels are measured with the same TickLabel and font that PaintAxes uses, so the widest
    // one fits. A widest number of 24 pixels gives a left margin of 24 + 6 + 4 = 34; an axis
    // without intervals leaves just the 10 for gap and tick.
    const QFontMetrics metrics(font());
    int widest = 0;
    if (y_.intervals > 0) {
        const long double step = chart::TickStep(y_.range, y_.intervals);
        for (const long double v : chart::Ticks(y_.range, step))
            widest = std::max(widest, metrics.horizontalAdvance(TickLabel(v, step)));
    }
    // With a text height of 16 this is 22: the tick takes 4 and the text 16, which leaves 2 spare.
    const int below = metrics.height() + kGap;
    return {static_cast<long double>(widest + kGap + kTickLength), static_cast<long double>(kGap),
            static_cast<long double>(kGap), static_cast<long double>(below)};
}

// Computed anew at each call from size, font and axes. The margins depend on the labels and not on
// the plot area, so there is no circle between the two. ExtraRoom is virtual, so a derived class's
// margins are not in effect while this base constructor runs.
chart::Plot TChartWidget::Plot() const {
    const chart::Margins ticks = TickRoom(), extra = ExtraRoom();
    const chart::Box picture{0, 0, static_cast<long double>(width()), static_cast<long double>(height())};
    return chart::Plot(chart::Inside(picture, {ticks.left + extra.left, ticks.top + extra.top,
                                               ticks.right + extra.right, ticks.bottom + extra.bottom}),
                       x_.range, y_.range);
}

QRectF TChartWidget::RectOf(const chart::Box& box) {
    // Built from two corners, because QRectF's four-number constructor takes a width and height
    // and not the right and bottom edges.
    return QRectF(QPointF(static_cast<double>(box.left), static_cast<double>(box.top)),
                  QPointF(static_cast<double>(box.right), static_cast<double>(box.bottom)));
}

QRectF TChartWidget::PlotArea() const { return RectOf(Plot().area); }

QPointF TChartWidget::PixelOf(QPointF value) const {
    // Each call lays out the whole plot again; code that converts many points should take one
    // Plot() and use that, as the capacity curve does.
    const chart::Point p = Plot().PixelOf({value.x(), value.y()});
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Later strokes cover earlier ones: background, white area, grid with ticks and numbers, then the
// frame. Call it first in a paint event, since it paints over whatever is there.
void TChartWidget::PaintAxes(QPainter& painter) const {
    const chart::Plot plot = Plot();
    const QRectF area = RectOf(plot.area);
    painter.fillRect(rect(), palette().window());
    painter.fillRect(area, Qt::white);
    const QFontMetrics metrics(font());
    painter.setPen(QPen(kGridLine, 1));
    if (x_.intervals > 0) {
        const long double step = chart::TickStep(x_.range, x_.intervals);
        for (const long double v : chart::Ticks(x_.range, step)) {
            const double px = static_cast<double>(plot.x.Pixel(v));
            // Set again for each tick, because the mark and its number below switch to the text
            // colour.
            painter.setPen(QPen(kGridLine, 1));
            painter.drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
            painter.setPen(QPen(palette().windowText(), 1));
            painter.drawLine(QPointF(px, area.bottom()), QPointF(px, area.bottom() + kTickLength));
            const QString label = TickLabel(v, step);
            // Centred under the tick: at pixel 100 a label 24 wide starts at 88. drawText takes
            // the baseline for y, hence the ascent.
            painter.drawText(QPointF(px - metrics.horizontalAdvance(label) / 2.0,
                                     area.bottom() + kTickLength + metrics.ascent()),
                             label);
        }
    }
    if (y_.intervals > 0) {
        const long double step = chart::TickStep(y_.range, y_.intervals);
        for (const long double v : chart::Ticks(y_.range, step)) {
            const double py = static_cast<double>(plot.y.Pixel(v));
            painter.setPen(QPen(kGridLine, 1));
            painter.drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
            painter.setPen(QPen(palette().windowText(), 1));
            painter.drawLine(QPointF(area.left() - kTickLength, py), QPointF(area.left(), py));
            const QString label = TickLabel(v, step);
            // Right-aligned against the axis: with the plot starting at 34 and a label 24 wide,
            // the text starts at 34 - 4 - 3 - 24 = 3. Half of ascent minus descent puts the middle
            // of the text at the tick's height.
            painter.drawText(QPointF(area.left() - kTickLength - kGap / 2.0 - metrics.horizontalAdvance(label),
                                     py + (metrics.ascent() - metrics.descent()) / 2.0),
                             label);
        }
    }
    painter.setPen(QPen(kFrameLine, 1));
    // drawRect also fills with the current brush, which would hide the grid and, in a derived
    // chart, anything painted before.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
}

}  // namespace kbln
