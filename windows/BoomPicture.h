// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boom of the geometry window drawn in lines: the pivot at the left, the
// boom rising to the right with its head sheave, the luffing cylinder between
// its lower mount below the pivot and its mount on the boom, the horizontal
// through the pivot and the crane's vertical axis of rotation, with a
// dimension line for each number the window edits. The edits stand on their
// dimension lines as children of the picture.

#include <QWidget>

#include <array>

namespace kbln {

enum class BoomDimension {
    Vylet0,     // pivot to the axis of rotation, along the horizontal
    A,          // along the boom, pivot to the cylinder's mount on the boom
    B,          // pivot to the cylinder's lower mount
    C,          // along the cylinder, between its mounts
    Alpha,      // the boom angle above the horizontal
    VyletNorm,  // head sheave's axis to the boom's axis, at the head
};

class BoomPicture : public QWidget {
public:
    explicit BoomPicture(QWidget* parent = nullptr);

    // Makes `edit` a child of the picture, standing beside the dimension's line.
    void Place(BoomDimension dimension, QWidget& edit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where each placed edit stands, for the dimension's letter beside it.
    std::array<QRect, 6> editRects_{};
};

}  // namespace kbln
