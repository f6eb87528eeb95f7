#pragma once
// The about window: a picture, the program's version and a close button.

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

    QLabel* Label1;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QEventLoop* waiting_ = nullptr;
};

}  // namespace kbln
