// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boom angle calibration window: the angle sensor's voltage recorded at
// the three boom angles of the geometry window's calibration points.

#include "windows/ThreePointForm.h"

namespace kbln {

class TJust_Ugol_Form : public TThreePointForm {
public:
    explicit TJust_Ugol_Form(QWidget* parent = nullptr);
};

}  // namespace kbln
