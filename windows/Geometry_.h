#pragma once
// The boom geometry window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TGeometry_Form : public TopWindow {
public:
    explicit TGeometry_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Стрела крана"), parent) {}
};

}  // namespace kbln
