// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours and the one direction rule the program's pictures share (the
// crane on the main window, the boom of the geometry window, the angles of
// the calibration windows), so that one crane looks the same everywhere.

#include <QColor>
#include <QPointF>

#include <cmath>
#include <numbers>

namespace kbln::palette {

inline const QColor kBoom(230, 170, 30);       // the boom and the crane's body
inline const QColor kBoomTop(240, 195, 70);    // the boom's upper face, the telescope's inner part
inline const QColor kDark(60, 60, 60);         // wheels, outlines
inline const QColor kSteel(120, 120, 130);     // the hook, the rope, the cylinder's rod
inline const QColor kGlass(170, 210, 240);     // the cabin's windows
inline const QColor kReference(0, 90, 170);    // an axis, the line an angle is counted from
inline const QColor kDimension(170, 30, 30);   // a dimension or the angle itself

// The unit vector at `degrees` counter-clockwise from the right, on the
// screen (y growing downwards).
inline QPointF Direction(qreal degrees) {
    const qreal r = degrees * std::numbers::pi / 180;
    return {std::cos(r), -std::sin(r)};
}

}  // namespace kbln::palette
