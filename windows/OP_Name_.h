#pragma once
// The one-shot command sensors window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TOP_Name_Form : public TopWindow {
public:
    explicit TOP_Name_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Датчики разовых команд"), parent) {}
};

}  // namespace kbln
