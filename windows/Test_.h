#pragma once
// The calibration check window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TTest_Form : public TopWindow {
public:
    explicit TTest_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("  Проверка юстировки"), parent) {}
};

}  // namespace kbln
