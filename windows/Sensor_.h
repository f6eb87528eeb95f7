#pragma once
// The sensors window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TSens_Form : public TopWindow {
public:
    explicit TSens_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Датчики крана"), parent) {}
};

}  // namespace kbln
