// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about window: a picture, the recorder version the program expects, the
// program's own version, its licence notice and a close button.

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>

#include "windows/TopWindow.h"

namespace kbln {

class TAbout_Form : public TopWindow {
public:
    explicit TAbout_Form(QWidget* parent = nullptr);
    // Shows the window and returns when it is closed.
    void ShowAndWait();

    QLabel* Label1;  // "Версия программы: 01.03", the recorder's version it works with
    QLabel* Label2;  // the program's own version, as `kbln04 --version` tells it
    QLabel* Label3;  // the licence notice
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QEventLoop* waiting_ = nullptr;
};

}  // namespace kbln
