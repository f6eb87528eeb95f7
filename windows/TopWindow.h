#pragma once
// A window of the program: a top-level widget with its caption, created once
// at start-up and afterwards only shown and hidden.

#include <QWidget>

namespace kbln {

class TopWindow : public QWidget {
public:
    TopWindow(const QString& caption, QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
        setWindowTitle(caption);
        resize(420, 300);
        // Closing the main window ends the program, whatever else is open.
        setAttribute(Qt::WA_QuitOnClose, false);
    }
    // Shows the settings image afresh: at every showing, and when a new image
    // came while the window is open. A window that shows none does nothing.
    virtual void ShowImage() {}

protected:
    // Fits the window on its screen before it appears (see ScreenFit.h), and
    // once more when the window manager has framed it: only then is the
    // height of its title bar known.
    void showEvent(QShowEvent* event) override;
    // Escape closes the window as its "ЗАКРЫТЬ" does, with the same checks
    // and questions; a window without one ignores it.
    void keyPressEvent(QKeyEvent* event) override;
};

// Left = (screen width - width) div 2, top = (screen height - height - 30) div 2.
void CentreOnScreen(QWidget& window);

}  // namespace kbln
