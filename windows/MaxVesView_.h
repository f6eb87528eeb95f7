#pragma once
// The load chart view: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TMaxVesView_Form : public TopWindow {
public:
    explicit TMaxVesView_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Загрузка крана"), parent) {}
};

}  // namespace kbln
