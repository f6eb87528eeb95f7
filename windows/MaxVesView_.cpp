#include "windows/MaxVesView_.h"

#include <QCloseEvent>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "measure/CapacityCurve.h"
#include "measure/CraneState.h"
#include "windows/Bindings.h"

namespace kbln {

namespace {

const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
constexpr int kTitleGap = 6;

// Ticks at round numbers, 1, 2 or 5 times a power of ten, at most eight
// intervals over the axis.
double RoundTickInterval(double span) {
    const double rough = span / 8;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0})
        if (rough <= m * power) return m * power;
    return 10 * power;
}

// A degenerate table (all radii or the first capacity zero) still gives the
// axis a span, so that values map to pixels.
void SetAxisRange(QValueAxis* axis, double a, double b) {
    const double lo = std::min(a, b);
    const double hi = std::max(a, b) > lo ? std::max(a, b) : lo + 1;
    axis->setRange(lo, hi);
    axis->setTickInterval(RoundTickInterval(hi - lo));
}

void Fill(QFrame* bar, const QColor& colour) {
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::black);
    bar->setPalette(palette);
}

}  // namespace

TMaxVesView_Form::TMaxVesView_Form(QWidget* parent) : TopWindow(QStringLiteral("Загрузка крана"), parent) {
    BuildChart();
    Shape1 = new QFrame(Chart1->viewport());
    NameControl(*Shape1, "Shape1", QStringLiteral("Текущая загрузка"));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setLineWidth(2);
    Shape1->setAutoFillBackground(true);
    Fill(Shape1, kLime);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    Button1 = MakeButton(this, "Button1", QStringLiteral("ЗАКРЫТЬ"));
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Chart1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button1);
    layout->addLayout(bottom);
    resize(680, 500);
}

void TMaxVesView_Form::BuildChart() {
    auto* chart = new QChart;
    chart->legend()->hide();
    LeftAxis = new QValueAxis(chart);
    BottomAxis = new QValueAxis(chart);
    for (QValueAxis* axis : {LeftAxis, BottomAxis}) {
        axis->setLabelFormat(QStringLiteral("%.1f"));
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
    }
    chart->addAxis(LeftAxis, Qt::AlignLeft);
    chart->addAxis(BottomAxis, Qt::AlignBottom);
    Series1 = new QLineSeries(chart);
    QPen pen(kRed);
    pen.setWidth(4);
    Series1->setPen(pen);
    Series1->setPointsVisible(false);
    chart->addSeries(Series1);
    Series1->attachAxis(BottomAxis);
    Series1->attachAxis(LeftAxis);

    capacityTitle_ = new QGraphicsSimpleTextItem(QStringLiteral("Грузоподъемность"), chart);
    radiusTitle_ = new QGraphicsSimpleTextItem(QStringLiteral("Вылет"), chart);
    // Room above the plot for the one title and right of it for the other.
    const int above = static_cast<int>(capacityTitle_->boundingRect().height()) + kTitleGap;
    const int beyond = static_cast<int>(radiusTitle_->boundingRect().width()) + 2 * kTitleGap;
    chart->setMargins(QMargins(kTitleGap, above, beyond, kTitleGap));
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& plot) { PlaceAxisTitles(plot); });

    Chart1 = new QChartView(chart, this);
    NameControl(*Chart1, "Chart1", QStringLiteral("Грузоподъемность по вылету"));
    Chart1->setFrameShape(QFrame::NoFrame);
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setRubberBand(QChartView::NoRubberBand);
}

// The capacity title over the top of the vertical axis, the radius title
// beyond the right end of the horizontal one.
void TMaxVesView_Form::PlaceAxisTitles(const QRectF& plot) {
    const QRectF capacity = capacityTitle_->boundingRect();
    capacityTitle_->setPos(plot.left(), plot.top() - capacity.height() - kTitleGap / 2.0);
    const QRectF radius = radiusTitle_->boundingRect();
    radiusTitle_->setPos(plot.right() + kTitleGap, plot.bottom() - radius.height());
}

void TMaxVesView_Form::DrawCapacityChart(std::int32_t row) {
    SetAxisRange(LeftAxis, 0, static_cast<double>(CapacityAxisMax()));
    QList<QPointF> points;
    for (const CurvePoint& p : CapacityCurve(row))
        points.append({static_cast<double>(p.radius), static_cast<double>(p.capacity)});
    std::ranges::sort(points, {}, &QPointF::x);
    Series1->replace(points);
    SetAxisRange(BottomAxis, points.front().x(), points.back().x());
}

void TMaxVesView_Form::Timer1Timer() {
    const std::int32_t row = TheCraneState().ChartRow;
    if (row != drawnRow_) {
        drawnRow_ = row;
        DrawCapacityChart(row);
    }
    // While the link is lost there is no load to show against the curve.
    if (TheCraneState().Stale) return Shape1->hide();
    PlaceLoadBar();
}

// The bar stands on the capacity axis' zero, as high as the load (at least
// high enough to be seen, at most up to the top of the view), centred on the
// radius, which is held within the plot area. The comparisons are written so
// that a value that is no number puts the bar at its smallest, leftmost place.
void TMaxVesView_Form::PlaceLoadBar() {
    const CraneState& state = TheCraneState();
    QChart* chart = Chart1->chart();
    const QRectF plot = chart->plotArea();
    const QPointF zero = chart->mapToPosition(QPointF(0, 0), Series1);
    const QPointF load =
        chart->mapToPosition(QPointF(static_cast<double>(state.Radius), static_cast<double>(state.Load)), Series1);
    const double centre = load.x() > plot.left() ? std::min(load.x(), plot.right()) : plot.left();
    const QPoint foot = Chart1->mapFromScene(chart->mapToScene(QPointF(centre, zero.y())));
    const double room = std::max<double>(MinBarHeight, foot.y());
    const double size = zero.y() - load.y();
    const int height = static_cast<int>(std::lround(size > room ? room : size > MinBarHeight ? size : MinBarHeight));
    Shape1->setGeometry(foot.x() - BarWidth / 2, foot.y() - height, BarWidth, height);
    Fill(Shape1, state.LoadPercent >= OverloadPercent ? kRed : kLime);
    Shape1->show();
}

void TMaxVesView_Form::showEvent(QShowEvent* event) {
    TopWindow::showEvent(event);
    if (event->spontaneous()) return;  // back from the taskbar: the timer runs on
    CentreOnScreen(*this);
    ShowImage();
    Shape1->hide();  // until the first tick places it
    Timer1->start();
}

// The next tick draws the curve of the crane's row from the image.
void TMaxVesView_Form::ShowImage() { drawnRow_ = -1; }

void TMaxVesView_Form::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    event->accept();
}

}  // namespace kbln
