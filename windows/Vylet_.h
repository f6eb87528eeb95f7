#pragma once
// The radius and boom deflection window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TVylet_Form : public TopWindow {
public:
    explicit TVylet_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Вылет стрелы"), parent) {}
};

}  // namespace kbln
