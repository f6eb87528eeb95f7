// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/TopWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "windows/Bindings.h"
#include "windows/ScreenFit.h"

namespace kbln {

TopWindow::TopWindow(const QString& caption, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(caption);
    resize(420, 300);
    // Closing the main window ends the program, whatever else is open.
    setAttribute(Qt::WA_QuitOnClose, false);
}

QPushButton* TopWindow::MakeCloseButton(QWidget* parent, const char* name) {
    QPushButton* button = MakeButton(parent, name, QStringLiteral("ЗАКРЫТЬ"));
    closeButtons_.push_back(button);
    return button;
}

void TopWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    FitOnScreen(*this);
    // The window manager frames a new window a moment after it is mapped.
    constexpr int kFramedMs = 300;
    QTimer::singleShot(kFramedMs, this, [this] {
        if (isVisible()) FitOnScreen(*this);
    });
    Shown();
}

void TopWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        for (QPushButton* button : closeButtons_) {
            if (!button->isVisible() || !button->isEnabled()) continue;
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    const QSize size = window.frameGeometry().size();
    window.move((s.width() - size.width()) / 2, (s.height() - size.height() - 30) / 2);
    FitOnScreen(window);  // a window taller or wider than the screen keeps its title bar on it
}

}  // namespace kbln
