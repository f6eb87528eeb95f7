#include "windows/GistHistogram.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "settings/OperationLog.h"

namespace kbln {

namespace {

constexpr int kFirstOverloadBar = 10;  // 110 %
const QColor kNormalBar(0, 128, 0);
const QColor kOverloadBar(Qt::red);
// Counts have up to ten digits; the marks show every one of them.
constexpr int kMarkDigits = 12;
// Room above the highest bar for its mark.
constexpr double kHeadroom = 1.15;
constexpr double kSmallestTop = 5;

// The smallest of 1, 2 and 5 times a power of ten that holds `wanted`.
double RoundTop(double wanted) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(wanted)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * magnitude >= wanted) return m * magnitude;
    return 10 * magnitude;
}

}  // namespace

// Made with its chart: the view owns that one, while a chart set later would
// leave the view's default chart to nobody.
TGistHistogram::TGistHistogram(QWidget* parent) : QChartView(new QChart, parent) {
    QChart* chart = this->chart();
    chart->setTitle(QStringLiteral("Гистограмма загрузки"));
    chart->legend()->hide();
    chart->setLocalizeNumbers(true);
    // Room beyond the last bar for its percentage below it.
    chart->setMargins(QMargins(10, 10, 24, 10));

    Bars = new QBarSet(QString(), chart);
    // One set draws every bar; the overload bars are its selected ones, in red.
    Bars->setColor(kNormalBar);
    Bars->setBorderColor(Qt::black);
    Bars->setLabelColor(Qt::black);
    Bars->setSelectedColor(kOverloadBar);
    for (int bar = 0; bar < HistogramBars; ++bar) Bars->append(0);
    for (int bar = kFirstOverloadBar; bar < HistogramBars; ++bar) Bars->setBarSelected(bar, true);
    Series1 = new QBarSeries(chart);
    Series1->append(Bars);
    Series1->setBarWidth(1.0);
    Series1->setLabelsVisible(true);
    Series1->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    Series1->setLabelsPrecision(kMarkDigits);
    chart->addSeries(Series1);

    PercentAxis = new QBarCategoryAxis(chart);
    for (int bar = 0; bar < HistogramBars; ++bar) PercentAxis->append(QString::number(10 * (bar + 1)) + "%");
    PercentAxis->setTruncateLabels(false);
    CountAxis = new QValueAxis(chart);
    CountAxis->setLabelFormat(QStringLiteral("%.0f"));
    CountAxis->setTickCount(6);
    chart->addAxis(PercentAxis, Qt::AlignBottom);
    chart->addAxis(CountAxis, Qt::AlignLeft);
    Series1->attachAxis(PercentAxis);
    Series1->attachAxis(CountAxis);

    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    Reset();
}

void TGistHistogram::Reset() {
    chart()->setLocale(QLocale());
    for (int bar = 0; bar < HistogramBars; ++bar) Bars->replace(bar, 0);
    FitCountAxis();
}

void TGistHistogram::SetCount(int bar, std::uint32_t count) {
    if (Count(bar) == count) return;
    Bars->replace(bar, count);
    FitCountAxis();
}

std::uint32_t TGistHistogram::Count(int bar) const { return static_cast<std::uint32_t>(Bars->at(bar)); }

void TGistHistogram::FitCountAxis() {
    double highest = 0;
    for (int bar = 0; bar < Bars->count(); ++bar) highest = std::max(highest, Bars->at(bar));
    CountAxis->setRange(0, RoundTop(std::max(kSmallestTop, highest * kHeadroom)));
}

void TGistHistogram::mouseDoubleClickEvent(QMouseEvent* event) {
    QChartView::mouseDoubleClickEvent(event);
    if (onDoubleClick) onDoubleClick();
}

}  // namespace kbln
