// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load chart view: the rated capacity over the radius for the capacity
// table row that the boom length chooses, with a bar at the current radius
// as high as the current load.

#include <QPushButton>
#include <QTimer>

#include <cstdint>

#include "windows/CapacityChart.h"
#include "windows/TopWindow.h"

namespace kbln {

class TMaxVesView_Form : public TopWindow {
public:
    explicit TMaxVesView_Form(QWidget* parent = nullptr);
    void ShowImage() override;

    // The capacity curve of capacity table row `row`.
    void DrawCapacityChart(std::int32_t row);
    // One tick of Timer1: the curve when the live row has changed, the bar always.
    void Timer1Timer();
    // The row whose curve is drawn; -1 from each show until the first tick.
    std::int32_t DrawnRow() const { return drawnRow_; }

    static constexpr long double OverloadPercent = 105;

    TCapacityChart* Chart1;  // the capacity curve, red
    QFrame* Shape1;          // the current-load bar on Chart1: lime, red from 105 %
    QTimer* Timer1;          // 300 ms, while the window is shown
    QPushButton* Button1;    // "ЗАКРЫТЬ"

protected:
    void Shown() override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::int32_t drawnRow_ = -1;
};

}  // namespace kbln
