#pragma once
// The load weight calibration window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TVes_Form : public TopWindow {
public:
    explicit TVes_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Юстировка веса"), parent) {}
};

}  // namespace kbln
