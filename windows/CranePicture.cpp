// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CranePicture.h"

#include <QPainterPath>

#include "windows/PicturePalette.h"

namespace kbln {

namespace {

using namespace palette;

// The picture is laid out on a 200 x 160 grid and scaled to the area.
void Chassis(QPainter& p) {
    // Shapes drawn later cover earlier ones: the wheels, spanning 123 to 141 downwards, hide part
    // of the frame, which ends at 128.
    p.setBrush(kBoom);
    p.drawRoundedRect(QRectF(10, 112, 150, 16), 3, 3);  // frame
    p.drawRect(QRectF(138, 92, 30, 22));               // cab
    p.setBrush(kGlass);
    p.drawRect(QRectF(152, 96, 12, 10));               // cab window
    p.setBrush(kDark);
    for (double x : {30.0, 52.0, 118.0, 140.0}) p.drawEllipse(QPointF(x, 132), 9, 9);
    p.setBrush(kSteel);
    p.drawRect(QRectF(14, 122, 6, 24));                // outriggers
    p.drawRect(QRectF(150, 122, 6, 24));
}

void Boom(QPainter& p) {
    p.save();
    p.translate(58, 104);
    // Qt's y axis points down, so a negative angle lifts the boom's tip, up and to the right.
    p.rotate(-38);
    p.setBrush(kBoom);
    p.drawRect(QRectF(-6, -5, 70, 10));   // base section
    p.setBrush(kBoomTop);
    p.drawRect(QRectF(60, -4, 60, 8));    // telescopic section
    p.restore();
    p.setBrush(kSteel);
    QPainterPath cylinder;
    cylinder.moveTo(70, 112);
    cylinder.lineTo(82, 84);
    p.setPen(QPen(kSteel, 4));
    p.drawPath(cylinder);
}

void HookAndLoad(QPainter& p) {
    // The rope's top, 118 units along the boom from its pivot: 0.788 and 0.616 are the cosine and
    // sine of 38 degrees, which gives about (151, 31). It must follow any change of Boom's pivot,
    // angle or length.
    const QPointF head(58 + 118 * 0.788, 104 - 118 * 0.616);
    p.setPen(QPen(kDark, 1));
    p.drawLine(head, QPointF(head.x(), 96));
    p.setBrush(kDark);
    p.drawEllipse(QPointF(head.x(), 98), 3, 3);
    p.setBrush(QColor(150, 90, 50));
    p.drawRect(QRectF(head.x() - 10, 101, 20, 12));
}

}  // namespace

void DrawCrane(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the proportions: an area of 400 x 160 gives scale 1 and leaves 100
    // pixels free on the left and right.
    const double scale = std::min(area.width() / 200.0, area.height() / 160.0);
    painter.translate(area.x() + (area.width() - 200 * scale) / 2, area.y() + (area.height() - 160 * scale) / 2);
    painter.scale(scale, scale);
    painter.setPen(QPen(kDark, 1));
    Chassis(painter);
    Boom(painter);
    HookAndLoad(painter);
    painter.restore();
}

}  // namespace kbln
