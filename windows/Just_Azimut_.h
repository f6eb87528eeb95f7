// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The azimuth calibration window: the azimuth sensor's voltage recorded at
// three slewing angles that the engineer enters here.

#include "windows/ThreePointForm.h"

namespace kbln {

class TJust_Azimut_Form : public TThreePointForm {
public:
    explicit TJust_Azimut_Form(QWidget* parent = nullptr);
};

}  // namespace kbln
