// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of the program: a top-level widget with its caption, created once
// at start-up and afterwards only shown and hidden.

#include <QPushButton>
#include <QWidget>

#include <vector>

namespace kbln {

class TopWindow : public QWidget {
public:
    TopWindow(const QString& caption, QWidget* parent = nullptr);
    // Shows the settings image afresh: at every showing, and when a new image
    // came while the window is open. A window that shows none does nothing.
    virtual void ShowImage() {}

protected:
    // Each time the program shows the window, once it is fitted on its
    // screen; not when it comes back from the taskbar, where it kept what it showed.
    virtual void Shown() {}
    // The window's "ЗАКРЫТЬ" button, which Escape presses (see keyPressEvent);
    // the window connects what it does.
    QPushButton* MakeCloseButton(QWidget* parent, const char* name);

    // Fits the window on its screen before it appears (see ScreenFit.h), and
    // once more when the window manager has framed it: only then is the
    // height of its title bar known.
    void showEvent(QShowEvent* event) override;
    // Escape closes the window as its "ЗАКРЫТЬ" does (the one in view, where a
    // window has one a page), with the same checks and questions; a window
    // without one ignores it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<QPushButton*> closeButtons_;
};

// Left = (screen width - width) div 2, top = (screen height - height - 30) div 2.
void CentreOnScreen(QWidget& window);

}  // namespace kbln
