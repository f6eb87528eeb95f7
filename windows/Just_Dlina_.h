#pragma once
// The boom length calibration window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TJust_Dlina_Form : public TopWindow {
public:
    explicit TJust_Dlina_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Юстировка длины стрелы"), parent) {}
};

}  // namespace kbln
