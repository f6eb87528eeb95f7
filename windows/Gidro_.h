#pragma once
// The hydraulic cylinder window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TGidro_Form : public TopWindow {
public:
    explicit TGidro_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Гидроцилиндр"), parent) {}
};

}  // namespace kbln
