// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/GistHistogram.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <ranges>

#include "settings/RegistrationSummary.h"

namespace kbln {

namespace {

constexpr int kCountIntervals = 5;
const QColor kNormalBar(0, 128, 0);
const QColor kOverloadBar(Qt::red);
const QString kTitle = QStringLiteral("Гистограмма загрузки");
// Room above the highest bar for its mark.
constexpr long double kHeadroom = 1.15L;
constexpr long double kSmallestTop = 5;
constexpr int kGap = 6;
// Room beyond the last bar for its percentage below it.
constexpr int kRightRoom = 18;

QFont TitleFont(QFont font) {
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    return font;
}

// A count wider than its bar (ten digits, say) is written smaller, so that
// the marks of neighbouring bars never run into each other.
void PaintMark(QPainter& painter, const QString& mark, const QRectF& over) {
    const QFont normal = painter.font();
    const double wide = QFontMetricsF(normal).horizontalAdvance(mark);
    if (wide > over.width() - 2) {
        QFont smaller = normal;
        smaller.setPointSizeF(normal.pointSizeF() * (over.width() - 2) / wide);
        painter.setFont(smaller);
    }
    painter.drawText(over, Qt::AlignHCenter | Qt::AlignBottom, mark);
    painter.setFont(normal);
}

// A bar of a counter never written is drawn empty and marked "—", as the
// report marks it.
std::uint32_t Height(std::uint32_t count) { return IsErasedCounter(count) ? 0 : count; }

}  // namespace

TGistHistogram::TGistHistogram(QWidget* parent) : TChartWidget(parent) { Reset(); }

void TGistHistogram::Reset() {
    counts_.fill(0);
    FitCountAxis();
}

void TGistHistogram::SetCount(int bar, std::uint32_t count) {
    if (Count(bar) == count) return;
    counts_.at(static_cast<std::size_t>(bar)) = count;
    FitCountAxis();
}

// The bars span the horizontal axis, one unit each; the count axis rises
// from 0 to a round number above the highest bar, with room for its mark.
void TGistHistogram::FitCountAxis() {
    const std::uint32_t highest = std::ranges::max(counts_ | std::views::transform(Height));
    const long double top = std::max(kSmallestTop, highest * kHeadroom);
    SetAxes({{0, HistogramBars}, 0}, {chart::RoundedOut({0, top}, kCountIntervals), kCountIntervals});
}

QRectF TGistHistogram::BarRect(int bar) const { return BarRect(Plot(), bar); }

QRectF TGistHistogram::BarRect(const chart::Plot& plot, int bar) const {
    return RectOf(chart::BarBox(plot, bar, Height(Count(bar)), 0));
}

QColor TGistHistogram::BarColour(int bar) { return IsOverloadBar(bar) ? kOverloadBar : kNormalBar; }

QString TGistHistogram::MarkText(int bar) const {
    if (IsErasedCounter(Count(bar))) return QStringLiteral("—");
    return QLocale().toString(static_cast<qulonglong>(Count(bar)));
}

QString TGistHistogram::BarLabel(int bar) { return QString::number(HistogramBarPercent(bar)) + '%'; }

QString TGistHistogram::ShownText() const {
    QStringList bars;
    for (int bar = 0; bar < HistogramBars; ++bar)
        bars << BarLabel(bar) + ' ' + (IsErasedCounter(Count(bar)) ? QStringLiteral("нет данных") : MarkText(bar));
    return bars.join(QStringLiteral(", "));
}

// The title over the plot, a line for the marks of the highest bar.
chart::Margins TGistHistogram::ExtraRoom() const {
    const QFontMetrics title(TitleFont(font()));
    return {0, static_cast<long double>(title.height() + kGap), kRightRoom, 0};
}

void TGistHistogram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintAxes(painter);
    const chart::Plot plot = Plot();
    const QRectF area = RectOf(plot.area);
    painter.setFont(TitleFont(font()));
    const QFontMetrics title(painter.font());
    painter.setPen(palette().windowText().color());
    painter.drawText(QPointF((width() - title.horizontalAdvance(kTitle)) / 2.0, kGap + title.ascent()), kTitle);

    painter.setFont(font());
    const QFontMetrics metrics(font());
    for (int bar = 0; bar < HistogramBars; ++bar) {
        const QRectF box = BarRect(plot, bar);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(BarColour(bar));
        if (Count(bar) > 0) painter.drawRect(box);
        const double centre = box.center().x();
        const QString mark = MarkText(bar), label = BarLabel(bar);
        PaintMark(painter, mark, {box.left(), box.top() - metrics.height() - 2, box.width(), double(metrics.height())});
        painter.drawText(QPointF(centre - metrics.horizontalAdvance(label) / 2.0, area.bottom() + 4 + metrics.ascent()),
                         label);
    }
}

void TGistHistogram::mouseDoubleClickEvent(QMouseEvent* event) {
    TChartWidget::mouseDoubleClickEvent(event);
    if (onDoubleClick) onDoubleClick();
}

}  // namespace kbln
