#pragma once
// The registration check window: there from start-up on, with its caption; its controls are still to come.

#include "windows/TopWindow.h"

namespace kbln {

class TGist_Form : public TopWindow {
public:
    explicit TGist_Form(QWidget* parent = nullptr) : TopWindow(QStringLiteral("проверка регистрации параметров"), parent) {}
};

}  // namespace kbln
