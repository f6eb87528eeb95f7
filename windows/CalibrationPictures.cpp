// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CalibrationPictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "windows/PicturePalette.h"

namespace kbln {

namespace {

// Both drawings are laid out on a grid of this size, y growing downwards,
// and scaled to the area they get.
constexpr QSizeF kGrid(240, 180);

using namespace palette;

// A boom of `length` and `width` from `foot`, raised or slewed `degrees` from the right.
void DrawBoom(QPainter& p, QPointF foot, qreal degrees, qreal length, qreal width) {
    p.save();
    p.translate(foot);
    p.rotate(-degrees);
    p.setPen(QPen(kDark, 1));
    p.setBrush(kBoom);
    p.drawRect(QRectF(-4, -width / 2, length * 0.55, width));
    p.setBrush(kBoomTop);
    p.drawRect(QRectF(length * 0.5, -width * 0.4, length * 0.5, width * 0.8));
    p.restore();
}

// The line the angle is counted from: dashed, with its zero mark at the end.
void DrawReference(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(kReference, 1.2, Qt::DashLine));
    p.drawLine(from, to);
    p.setPen(kReference);
    p.drawText(QRectF(to.x() - 20, to.y() + 2, 22, 12), Qt::AlignRight | Qt::AlignTop, QStringLiteral("0°"));
}

// An arc from the reference (0°) to `degrees` around `centre`, with an arrow
// head at its end and `letter` beside its middle.
void DrawAngle(QPainter& p, QPointF centre, qreal radius, qreal degrees, const QString& letter) {
    p.setPen(QPen(kDimension, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0,
              static_cast<int>(degrees * 16));
    const QPointF tip = centre + radius * Direction(degrees);
    const QPointF along = Direction(degrees + 90);  // the way the arc runs at its end
    const QPointF across = Direction(degrees);
    p.setBrush(kDimension);
    p.drawPolygon(QPolygonF({tip, tip - 7 * along + 3 * across, tip - 7 * along - 3 * across}));
    const QPointF label = centre + (radius + 9) * Direction(degrees / 2);
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(label.x() - 10, label.y() - 9, 20, 18), Qt::AlignCenter, letter);
}

// Transforms the painter so that the grid fills `area` with its proportions kept.
void FitGrid(QPainter& p, const QRectF& area) {
    const qreal scale = std::min(area.width() / kGrid.width(), area.height() / kGrid.height());
    p.translate(area.x() + (area.width() - kGrid.width() * scale) / 2,
                area.y() + (area.height() - kGrid.height() * scale) / 2);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
}

// --- the side view -----------------------------------------------------------

constexpr QPointF kPivot(72, 112);  // the boom's foot on the superstructure
constexpr qreal kLuffed = 40;       // degrees above the horizontal
constexpr qreal kSideBoomLength = 150;
constexpr qreal kGround = 160;

void DrawChassisFromTheSide(QPainter& p) {
    p.setPen(QPen(kDark, 1));
    p.setBrush(kBoom);
    p.drawRoundedRect(QRectF(18, 128, 184, 16), 3, 3);
    p.drawRect(QRectF(170, 104, 34, 26));  // cab
    p.setBrush(kGlass);
    p.drawRect(QRectF(186, 108, 14, 11));
    p.setBrush(kBoom);
    p.drawRect(QRectF(46, 114, 64, 14));  // superstructure
    p.setBrush(kDark);
    for (qreal x : {44.0, 68.0, 148.0, 172.0}) p.drawEllipse(QPointF(x, kGround - 10), 10, 10);
    p.setPen(QPen(kDark, 1.5));
    p.drawLine(QPointF(6, kGround), QPointF(234, kGround));
}

void DrawLuffingCylinder(QPainter& p) {
    const QPointF lower(98, 122);
    const QPointF onBoom = kPivot + 55 * Direction(kLuffed);
    p.setPen(QPen(kSteel, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(lower, onBoom);
}

void DrawHook(QPainter& p) {
    const QPointF head = kPivot + kSideBoomLength * Direction(kLuffed);
    p.setPen(QPen(kDark, 1));
    p.drawLine(head, QPointF(head.x(), head.y() + 52));
    p.setBrush(kDark);
    p.drawEllipse(QPointF(head.x(), head.y() + 55), 3, 3);
}

// --- the top view ------------------------------------------------------------

constexpr QPointF kSlewingCentre(88, 108);  // the axis of rotation
constexpr qreal kSlewed = 55;               // degrees from the chassis' long axis
constexpr qreal kTopBoomLength = 120;

void DrawChassisFromAbove(QPainter& p) {
    p.setPen(QPen(kDark, 1));
    p.setBrush(kSteel);
    for (const QPointF corner : {QPointF(44, 84), QPointF(44, 132), QPointF(160, 84), QPointF(160, 132)})
        p.drawRect(QRectF(corner.x() - 3, corner.y() - 14, 6, 28));  // outriggers
    p.setBrush(kBoom);
    p.drawRoundedRect(QRectF(24, 90, 182, 36), 3, 3);
    p.drawRect(QRectF(180, 92, 26, 32));  // cab
    p.setBrush(kGlass);
    p.drawRect(QRectF(198, 96, 6, 24));
    p.setBrush(kBoom);
    p.drawEllipse(kSlewingCentre, 22, 22);  // turntable
    p.setBrush(kDark);
    p.drawEllipse(kSlewingCentre, 3, 3);
}

void DrawBoomAngle(QPainter& painter, const QRectF& area) {
    painter.save();
    FitGrid(painter, area);
    DrawChassisFromTheSide(painter);
    DrawLuffingCylinder(painter);
    DrawBoom(painter, kPivot, kLuffed, kSideBoomLength, 10);
    DrawHook(painter);
    DrawReference(painter, kPivot, {226, kPivot.y()});
    DrawAngle(painter, kPivot, 62, kLuffed, QStringLiteral("θ"));
    painter.restore();
}

void DrawSlewingAngle(QPainter& painter, const QRectF& area) {
    painter.save();
    FitGrid(painter, area);
    DrawChassisFromAbove(painter);
    DrawReference(painter, kSlewingCentre, {232, kSlewingCentre.y()});
    DrawBoom(painter, kSlewingCentre, kSlewed, kTopBoomLength, 12);
    DrawAngle(painter, kSlewingCentre, 52, kSlewed, QStringLiteral("φ"));
    painter.restore();
}

}  // namespace

const CalibrationDrawing kBoomAngleDrawing{DrawBoomAngle, "Кран сбоку: угол стрелы от горизонтали"};
const CalibrationDrawing kSlewingAngleDrawing{DrawSlewingAngle, "Кран сверху: угол поворота стрелы от оси шасси"};

CalibrationPicture::CalibrationPicture(const CalibrationDrawing& drawing, QWidget* parent) : QWidget(parent), drawing_(drawing) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CalibrationPicture::sizeHint() const { return kGrid.toSize(); }

void CalibrationPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    drawing_.draw(painter, QRectF(rect()));
}

}  // namespace kbln
