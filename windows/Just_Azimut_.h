#pragma once
// The azimuth calibration window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TJust_Azimut_Form : public TopWindow {
public:
    explicit TJust_Azimut_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Юстировка азимута"), parent) {}
};

}  // namespace kbln
