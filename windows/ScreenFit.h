// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every window fits the screen it opens on, a 1024 × 600 netbook and a
// 1366 × 768 screen at a scale of 1.5 included: a window larger than the
// screen's free area keeps its controls in a scroll area and opens as large
// as the area allows (a control that takes the focus there comes into view
// whole), and no window stands even partly off the area. A
// window that fits keeps its size and its place (the fixed places such as
// (30, 20) included).

class QRect;
class QWidget;

namespace kbln {

// Fits `window` into `area` (the screen's free area, in the program's
// pixels): its contents go into a scroll area once it is too large, and it
// is moved as little as keeps its frame within the area.
void FitInto(QWidget& window, const QRect& area);
// The same within the free area of the screen the window is on.
void FitOnScreen(QWidget& window);

}  // namespace kbln
