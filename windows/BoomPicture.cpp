// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/BoomPicture.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

#include "windows/PicturePalette.h"

namespace kbln {

namespace {

// The drawing in pixels: screen coordinates, y growing downwards.
constexpr QSize kSize(800, 370);
constexpr QPointF kPivot(200, 250);
constexpr qreal kReferenceX = 50;               // the crane's axis of rotation
constexpr qreal kBoomAngle = 22;           // degrees above the horizontal
constexpr qreal kBoomLength = 430;         // pivot to the head
constexpr qreal kBoomMountDistance = 160;  // pivot to the cylinder's mount on the boom
constexpr qreal kLowerMountDistance = 90;  // pivot to the cylinder's lower mount
constexpr qreal kLowerMountAngle = -55;    // its direction, below the horizontal forward
constexpr qreal kSheaveOffset = 26;        // head sheave's axis below the boom's axis
constexpr qreal kSheaveRadius = 14;
constexpr qreal kAngleArcRadius = 250;
constexpr qreal kEditGap = 5;  // between a dimension line and its edit

using palette::Direction;
using palette::kBoom;
using palette::kBoomTop;
using palette::kDimension;
using palette::kReference;

const QColor kFrame(225, 225, 215);
const QColor kSteel(90, 90, 100);
const QColor kCylinder(150, 150, 160);
const QColor kLine(40, 40, 40);

// The vector must not be zero, since its length is the divisor.
QPointF Unit(QPointF v) { return v / std::hypot(v.x(), v.y()); }

// These constants are initialised top to bottom, so each may use only those above it, and the
// dimensions below build on them in turn. With y growing downwards the head comes to about (598.7,
// 88.9), up and to the right of the pivot.
const QPointF kBoomDirection = Direction(kBoomAngle);
// Square to the boom on its lower side: the head sheave hangs this way, and the negated vector
// points above the boom.
const QPointF kBelowBoom = Direction(kBoomAngle - 90);
const QPointF kHead = kPivot + kBoomLength * kBoomDirection;
const QPointF kSheave = kHead + kSheaveOffset * kBelowBoom;
const QPointF kBoomMount = kPivot + kBoomMountDistance * kBoomDirection;
const QPointF kLowerMount = kPivot + kLowerMountDistance * Direction(kLowerMountAngle);

// A length dimension: its line runs parallel to from..to at `offset` towards
// `side`, and its edit stands beyond the line on the same side.
struct LengthDimension {
    QPointF from, to;
    QPointF side;  // unit vector
    // Pixels from the measured points to the line; the line is shifted along `side`, so it keeps
    // the measured length.
    qreal offset;
};

// The unit vector square to the way from..to, a quarter turn clockwise on the screen.
QPointF ClockwiseOf(QPointF from, QPointF to) { return Unit({-(to - from).y(), (to - from).x()}); }

const LengthDimension kVylet0{{kReferenceX, kPivot.y()}, kPivot, {0, -1}, 34};
const LengthDimension kA{kPivot, kBoomMount, -kBelowBoom, 30};
// The way down to the lower mount turns to the left, which keeps this line clear of the cylinder;
// the next one runs up the cylinder and turns to the right, under the boom.
const LengthDimension kB{kPivot, kLowerMount, ClockwiseOf(kPivot, kLowerMount), 24};
const LengthDimension kC{kLowerMount, kBoomMount, ClockwiseOf(kLowerMount, kBoomMount), 24};
const LengthDimension kVyletNorm{kHead, kSheave, kBoomDirection, 46};

// The letter drawn beside an edit, in the order of BoomDimension.
struct Letter {
    const char* text;  // UTF-8, or nothing
    bool left;         // before the edit, else after it
};
// Indexed by the value of BoomDimension, so a change to the order of the enum must be made here
// too. An entry with a null text gets no letter.
constexpr Letter kLetters[] = {{nullptr, false}, {"A", true},  {"B", true},
                               {"C", false},     {"α", false}, {nullptr, false}};

const LengthDimension* LengthDimensionOf(BoomDimension d) {
    switch (d) {
        case BoomDimension::Vylet0:
            return &kVylet0;
        case BoomDimension::A:
            return &kA;
        case BoomDimension::B:
            return &kB;
        case BoomDimension::C:
            return &kC;
        case BoomDimension::VyletNorm:
            return &kVyletNorm;
        // The angle is measured along an arc and has no straight line; callers must handle the
        // null.
        case BoomDimension::Alpha:
            return nullptr;
    }
    return nullptr;
}

// How far a box of `size` centred on a point reaches towards `side`.
qreal Reach(QSize size, QPointF side) {
    // The box's half width and half height projected onto `side`, which gives its farthest corner
    // for a slanted direction. A 60 by 24 box reaches 12 straight up and 30 straight sideways.
    return size.width() / 2.0 * std::fabs(side.x()) + size.height() / 2.0 * std::fabs(side.y());
}

// Pushes the box out by its own reach, so the gap to the line is the same whatever the edit's size
// or the line's slant. For Vylet0 the line lies at y = 250 - 34 = 216, and an edit 24 high is
// centred at 216 - 12 - 5 = 199.
QPointF EditCentre(BoomDimension d, QSize size) {
    if (const LengthDimension* l = LengthDimensionOf(d)) {
        const QPointF middle = (l->from + l->to) / 2 + l->offset * l->side;
        return middle + (Reach(size, l->side) + kEditGap) * l->side;
    }
    // The angle's edit stands outside the arc, on the ray that halves the angle.
    const QPointF towards = Direction(kBoomAngle / 2);
    return kPivot + (kAngleArcRadius + Reach(size, towards) + kEditGap) * towards;
}

// `pointing` must be a unit vector, as it sets the head's size: 6 long and 5 wide. The outline and
// fill are the painter's current pen and brush, so callers set both first.
void DrawArrowHead(QPainter& p, QPointF tip, QPointF pointing) {
    const QPointF back = -6 * pointing;
    const QPointF across = 2.5 * QPointF(-pointing.y(), pointing.x());
    p.drawPolygon(QPolygonF({tip, tip + back + across, tip + back - across}));
}

void DrawLengthDimension(QPainter& p, const LengthDimension& d) {
    const QPointF shift = d.offset * d.side;
    const QPointF beyond = 5 * d.side;
    p.setPen(QPen(kDimension, 1));
    // The extension lines leave a fifth of the offset free next to the measured point and run 5
    // pixels past the dimension line: for an offset of 30, from 6 to 35.
    p.drawLine(d.from + 0.2 * shift, d.from + shift + beyond);
    p.drawLine(d.to + 0.2 * shift, d.to + shift + beyond);
    const QPointF a = d.from + shift;
    const QPointF b = d.to + shift;
    p.drawLine(a, b);
    p.setBrush(kDimension);
    const QPointF along = Unit(b - a);
    DrawArrowHead(p, a, -along);
    DrawArrowHead(p, b, along);
}

void DrawAngleDimension(QPainter& p) {
    p.setPen(QPen(kDimension, 1));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(kPivot - QPointF(kAngleArcRadius, kAngleArcRadius), QSizeF(2, 2) * kAngleArcRadius);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so 22
    // degrees are passed as 352.
    p.drawArc(circle, 0, static_cast<int>(kBoomAngle * 16));
    p.setBrush(kDimension);
    const QPointF start = kPivot + kAngleArcRadius * Direction(0);
    const QPointF end = kPivot + kAngleArcRadius * Direction(kBoomAngle);
    // Both heads point out of the arc along its tangents: straight down at the horizontal, and
    // onwards past the boom's axis at the other end.
    DrawArrowHead(p, start, {0, 1});
    DrawArrowHead(p, end, Direction(kBoomAngle + 90));
}

void DrawAxes(QPainter& p) {
    QPen dashDot(kReference, 1, Qt::DashDotLine);
    p.setPen(dashDot);
    p.drawLine(QPointF(kReferenceX, 12), QPointF(kReferenceX, kSize.height() - 8));
    p.drawLine(QPointF(kReferenceX - 25, kPivot.y()), QPointF(kSize.width() - 20, kPivot.y()));
    // The boom's axis, carried past the head for the sheave's offset.
    p.drawLine(kPivot, kHead + 60 * kBoomDirection);
    // Parallel to the boom's axis through the sheave's. Both end 60 past the head, so they cross
    // the VyletNorm dimension line, which stands 46 past it.
    p.drawLine(kSheave - 20 * kBoomDirection, kSheave + 60 * kBoomDirection);
}

// The turntable frame that carries the pivot and the lower mount, on its slewing ring.
void DrawFrame(QPainter& p) {
    p.setPen(QPen(kLine, 1));
    p.setBrush(kFrame);
    p.drawPolygon(QPolygonF({{kReferenceX - 30, 345},
                             {kReferenceX - 30, 275},
                             {kPivot.x() - 30, 275},
                             {kPivot.x() - 12, kPivot.y() + 8},
                             {kPivot.x() + 14, kPivot.y() + 8},
                             {kLowerMount.x() + 30, 300},
                             {kLowerMount.x() + 30, 345}}));
    p.setBrush(kSteel);
    p.drawRect(QRectF(kReferenceX - 40, 345, 80, 10));
    p.setPen(QPen(kSteel, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(kPivot, kLowerMount);
}

void DrawBoom(QPainter& p) {
    p.save();
    p.translate(kPivot);
    // QPainter turns clockwise for positive angles, hence the minus. From here x runs along the
    // boom from the pivot and positive y lies below it, so the rectangles are laid out as if the
    // boom were level.
    p.rotate(-kBoomAngle);
    p.setPen(QPen(kLine, 1));
    p.setBrush(kBoom);
    p.drawRect(QRectF(-14, -10, 0.62 * kBoomLength + 14, 20));  // base section
    p.setBrush(kBoomTop);
    p.drawRect(QRectF(0.62 * kBoomLength, -7, 0.38 * kBoomLength + 4, 14));  // telescoped section
    // Reaches from 7 above the boom's axis to 27 below it, just past the sheave's axis at 26.
    p.drawRect(QRectF(kBoomLength - 6, -7, 14, kSheaveOffset + 8));          // head carrying the sheave
    p.restore();
}

void DrawSheaveAndHook(QPainter& p) {
    p.setPen(QPen(kLine, 1));
    p.setBrush(kSteel);
    p.drawEllipse(kSheave, kSheaveRadius, kSheaveRadius);
    p.setBrush(Qt::white);
    p.drawEllipse(kSheave, 3, 3);
    // The rope leaves the sheave at its rightmost point, where a vertical line is tangent to the
    // circle.
    const qreal ropeX = kSheave.x() + kSheaveRadius;
    p.drawLine(QPointF(ropeX, kSheave.y()), QPointF(ropeX, 250));
    p.setBrush(kSteel);
    p.drawRect(QRectF(ropeX - 8, 250, 16, 18));  // hook block
    QPainterPath hook;
    hook.moveTo(ropeX, 268);
    hook.lineTo(ropeX, 276);
    // The negative sweep runs clockwise from the right, under the bottom and 20 degrees up past
    // the left, leaving the hook open at the top. arcTo joins the shank to the arc's start with a
    // short line.
    hook.arcTo(QRectF(ropeX - 10, 270, 12, 14), 0, -200);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kLine, 2));
    p.drawPath(hook);
}

void DrawCylinder(QPainter& p) {
    const QPointF along = Unit(kBoomMount - kLowerMount);
    const qreal length = std::hypot((kBoomMount - kLowerMount).x(), (kBoomMount - kLowerMount).y());
    p.setPen(QPen(kSteel, 5, Qt::SolidLine, Qt::RoundCap));
    // The rod starts at 0.55 of the length, inside the barrel, which is drawn afterwards and
    // covers that end.
    p.drawLine(kLowerMount + 0.55 * length * along, kBoomMount);  // rod
    p.setPen(QPen(kLine, 1));
    p.setBrush(kCylinder);
    p.save();
    p.translate(kLowerMount);
    // atan2 on screen coordinates already gives the clockwise angle that rotate expects, so unlike
    // the boom's it is not negated.
    p.rotate(std::atan2(along.y(), along.x()) * 180 / std::numbers::pi);
    p.drawRoundedRect(QRectF(-6, -8, 0.62 * length, 16), 4, 4);  // barrel
    p.restore();
}

void DrawJoints(QPainter& p) {
    p.setPen(QPen(kLine, 1));
    p.setBrush(Qt::white);
    for (const QPointF& joint : {kPivot, kBoomMount, kLowerMount}) p.drawEllipse(joint, 5, 5);
}

void DrawLetter(QPainter& p, const Letter& letter, const QRect& edit) {
    // A null rectangle means that no edit has been placed for this dimension.
    if (!letter.text || edit.isNull()) return;
    // Both boxes stay 4 pixels clear of the edit: QRect::right() is the last column inside it, so
    // 5 is added there.
    const QRect box = letter.left ? QRect(edit.left() - 22, edit.top(), 18, edit.height())
                                  : QRect(edit.right() + 5, edit.top(), 18, edit.height());
    p.setPen(kDimension);
    p.drawText(box, Qt::AlignCenter, QString::fromUtf8(letter.text));
}

}  // namespace

// The drawing uses fixed pixel coordinates and is not scaled, so the widget must keep this size.
BoomPicture::BoomPicture(QWidget* parent) : QWidget(parent) { setFixedSize(kSize); }

// The edit must have its final size beforehand: the position and the rectangle kept for its letter
// are both worked out from it here and do not follow later changes.
void BoomPicture::Place(BoomDimension dimension, QWidget& edit) {
    edit.setParent(this);
    const QPointF centre = EditCentre(dimension, edit.size());
    edit.move((centre - QPointF(edit.width(), edit.height()) / 2).toPoint());
    // setParent hides a widget, so it has to be shown again.
    edit.show();
    editRects_[static_cast<std::size_t>(dimension)] = edit.geometry();
}

void BoomPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // Later parts cover earlier ones: the boom hides the cylinder's upper end, the joints lie over
    // both, and the dimensions come on top.
    DrawFrame(p);
    DrawAxes(p);
    DrawCylinder(p);
    DrawBoom(p);
    DrawSheaveAndHook(p);
    DrawJoints(p);
    // Alpha must stay out of this list, because its null dimension would be dereferenced; its arc
    // is drawn separately below.
    for (BoomDimension d :
         {BoomDimension::Vylet0, BoomDimension::A, BoomDimension::B, BoomDimension::C, BoomDimension::VyletNorm}) {
        DrawLengthDimension(p, *LengthDimensionOf(d));
    }
    DrawAngleDimension(p);
    QFont letters = font();
    letters.setPointSize(13);
    letters.setItalic(true);
    p.setFont(letters);
    for (std::size_t d = 0; d < editRects_.size(); ++d) DrawLetter(p, kLetters[d], editRects_[d]);
}

}  // namespace kbln
