#pragma once
// The boom angle calibration window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TJust_Ugol_Form : public TopWindow {
public:
    explicit TJust_Ugol_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("Юстировка угла стрелы"), parent) {}
};

}  // namespace kbln
