#pragma once
// The capacity table window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TMaxVes_Form : public TopWindow {
public:
    explicit TMaxVes_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Грузоподъемность"), parent) {}
};

}  // namespace kbln
