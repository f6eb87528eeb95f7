#pragma once
// The load weight calibration window: there from start-up on, with its
// caption. Its controls come with the calibration windows; until then the
// operations that other windows call on it find nothing to lay out or clear.

#include "windows/TopWindow.h"

namespace kbln {

class TVes_Form : public TopWindow {
public:
    explicit TVes_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Юстировка веса"), parent) {}

    // Follows the boom type: three length columns, or one for a boom of constant length.
    void ApplyBoomTypeLayout() {}
    // Follows the load measuring method: the angle group and three matrix rows
    // for the cylinder pressure, one cell for the rope force.
    void ShowLoadMethod(bool byPressure) { static_cast<void>(byPressure); }
};

}  // namespace kbln
