// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the angle and azimuth calibration windows: the crane seen
// from the side with the boom angle marked above the horizontal, and seen
// from above with the slewing angle marked from the chassis' long axis.

#include <QRectF>
#include <QWidget>

class QPainter;

namespace kbln {

struct CalibrationDrawing {
    // Fills as much of `area` as the drawing's proportions allow, centred.
    void (*draw)(QPainter& painter, const QRectF& area);
    const char* description;  // what it shows, UTF-8, for the accessible name
};

extern const CalibrationDrawing kBoomAngleDrawing;
extern const CalibrationDrawing kSlewingAngleDrawing;

// A fixed picture made by one of the drawings.
class CalibrationPicture : public QWidget {
public:
    explicit CalibrationPicture(const CalibrationDrawing& drawing, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CalibrationDrawing& drawing_;
};

}  // namespace kbln
