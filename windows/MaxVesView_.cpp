// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/MaxVesView_.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "measure/CapacityCurve.h"
#include "measure/CraneState.h"
#include "windows/Bindings.h"

namespace kbln {

TMaxVesView_Form::TMaxVesView_Form(QWidget* parent) : TopWindow(QStringLiteral("Загрузка крана"), parent) {
    Chart1 = new TCapacityChart(this);
    NameControl(*Chart1, "Chart1", QStringLiteral("Грузоподъемность по вылету"));
    Shape1 = Chart1->Shape1;
    NameControl(*Shape1, "Shape1", QStringLiteral("Текущая загрузка"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    Button1 = MakeCloseButton(this, "Button1");
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Chart1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button1);
    layout->addLayout(bottom);
    resize(680, 500);
}

// The capacity axis is the same for every row; the radius axis spans the
// row's curve. A degenerate table (all radii or the first capacity zero)
// still gives both axes a span, so that values map to pixels.
void TMaxVesView_Form::DrawCapacityChart(std::int32_t row) {
    QList<QPointF> points;
    for (const CurvePoint& p : CapacityCurve(row))
        points.append({static_cast<double>(p.radius), static_cast<double>(p.capacity)});
    std::ranges::sort(points, {}, &QPointF::x);
    Chart1->SetCurve(points, chart::Spanning(points.front().x(), points.back().x()),
                     chart::Spanning(0, CapacityAxisMax()));
}

void TMaxVesView_Form::Timer1Timer() {
    const CraneState& state = TheCraneState();
    if (state.ChartRow != drawnRow_) {
        drawnRow_ = state.ChartRow;
        DrawCapacityChart(state.ChartRow);
    }
    // While the link is lost there is no load to show against the curve.
    if (state.Stale) return Chart1->HideLoad();
    Chart1->ShowLoad(state.Radius, state.Load, state.LoadPercent >= OverloadPercent);
}

void TMaxVesView_Form::Shown() {
    CentreOnScreen(*this);
    ShowImage();
    Chart1->HideLoad();  // until the first tick places it
    Timer1->start();
}

// The next tick draws the curve of the crane's row from the image.
void TMaxVesView_Form::ShowImage() { drawnRow_ = -1; }

void TMaxVesView_Form::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    event->accept();
}

}  // namespace kbln
