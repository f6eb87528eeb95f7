// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A truck crane drawn in lines and fills, for the main and the about windows.

#include <QPainter>
#include <QRect>

namespace kbln {

void DrawCrane(QPainter& painter, const QRect& area);

}  // namespace kbln
