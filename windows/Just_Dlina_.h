// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boom length calibration window: the length sensor's voltage recorded
// at the three boom lengths of the geometry window's calibration points.

#include "windows/ThreePointForm.h"

namespace kbln {

class TJust_Dlina_Form : public TThreePointForm {
public:
    explicit TJust_Dlina_Form(QWidget* parent = nullptr);
};

}  // namespace kbln
