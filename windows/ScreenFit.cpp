// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ScreenFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kbln {

namespace {

constexpr char kScrollName[] = "qt_screenfit_scrollarea";  // "qt_": no control of the window definition

// Before a window is first shown its frame is not known: a title bar is
// allowed for (the borders of the usual window managers are a pixel or two).
QMargins FrameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry(), inside = window.geometry();
    if (frame != inside)
        return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                frame.bottom() - inside.bottom()};
    constexpr int kTitleBar = 30;
    return {0, kTitleBar, 0, 0};
}

// The contents of a window without a layout keep the places and the size they
// were given; those of a laid-out window move with their layout.
QWidget* TakeContents(QWidget& window) {
    auto* contents = new QWidget;
    if (QLayout* layout = window.layout()) {
        contents->setLayout(layout);  // takes the layout and the widgets in it from the window
        return contents;
    }
    contents->setFixedSize(window.size());
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        const bool shown = !child->isHidden();
        const QRect place = child->geometry();
        child->setParent(contents);
        child->setGeometry(place);
        child->setVisible(shown);
    }
    return contents;
}

// What a main window has around its central widget: the menu bar, the status bar.
QSize ChromeOf(const QWidget& window) {
    const auto* main = qobject_cast<const QMainWindow*>(&window);
    if (!main) return {0, 0};
    int height = main->menuWidget() ? main->menuWidget()->sizeHint().height() : 0;
    if (const auto* bar = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); bar && !bar->isHidden())
        height += bar->sizeHint().height();
    return {0, height};
}

QScrollArea* ScrollAreaOf(QWidget& window) {
    return window.findChild<QScrollArea*>(QLatin1String(kScrollName), Qt::FindDirectChildrenOnly);
}

// The controls that Tab stops at, in their order.
std::vector<QWidget*> FocusChainOf(QWidget& window) {
    std::vector<QWidget*> chain;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    return chain;
}

// Qt's own scroll area brings no more of a line edit into view than its text
// cursor: the whole control comes, as far as the area is large enough for it.
void ShowWhole(QScrollArea& scroll, QWidget& control) {
    const QRect place(control.mapTo(scroll.widget(), QPoint(0, 0)), control.size());
    scroll.ensureVisible(place.left() + place.width() / 2, place.top() + place.height() / 2, (place.width() + 1) / 2,
                         (place.height() + 1) / 2);
    scroll.ensureWidgetVisible(&control, 0, 0);  // the cursor first where the whole is too large
}

// A control that takes the focus, by Tab, its mnemonic or a click, is shown whole.
void FollowTheFocus(QScrollArea& scroll) {
    QObject::connect(qApp, &QApplication::focusChanged, &scroll, [&scroll](QWidget*, QWidget* now) {
        if (now && scroll.widget() && scroll.widget()->isAncestorOf(now)) ShowWhole(scroll, *now);
    });
}

// The window's controls go into a scroll area that fills it; the window
// itself may then be of any size. Moving them keeps their Tab order.
QScrollArea* PutIntoScrollArea(QWidget& window) {
    const std::vector<QWidget*> tabOrder = FocusChainOf(window);
    auto* scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes from control to control, the area follows the focus
    scroll->setObjectName(QLatin1String(kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    if (auto* main = qobject_cast<QMainWindow*>(&window)) {
        const QSize inside = main->size() - ChromeOf(*main);
        QWidget* central = main->takeCentralWidget();
        if (!central->layout()) central->setMinimumSize(inside);  // its controls stand where they were put
        scroll->setWidget(central);
        main->setCentralWidget(scroll);
    } else {
        QWidget* contents = TakeContents(window);
        scroll->setParent(&window);
        scroll->setWidget(contents);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
    }
    QWidget& contents = *scroll->widget();
    contents.setMinimumSize(contents.sizeHint().expandedTo(contents.minimumSizeHint()).expandedTo(contents.minimumSize()));
    for (std::size_t k = 1; k < tabOrder.size(); ++k) QWidget::setTabOrder(tabOrder[k - 1], tabOrder[k]);
    FollowTheFocus(*scroll);
    // Made while the window shows itself: Qt shows only what was there before.
    scroll->widget()->show();
    scroll->show();
    return scroll;
}

}  // namespace

void FitInto(QWidget& window, const QRect& area) {
    const QMargins frame = FrameOf(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize least = window.layout() ? window.minimumSizeHint().expandedTo(window.minimumSize()) : window.minimumSize();
    QScrollArea* scroll = ScrollAreaOf(window);
    if (!scroll && (least.width() > room.width() || least.height() > room.height())) scroll = PutIntoScrollArea(window);
    QSize size = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
    if (scroll) {
        // As large as the contents with the window's menu and status bars,
        // and room for a bar across the other way where the contents need it.
        const QSize contents = scroll->widget()->minimumSize();
        const int bar = scroll->verticalScrollBar()->sizeHint().width();
        QSize wanted = contents + ChromeOf(window);
        if (wanted.height() > room.height()) wanted.rwidth() += bar;
        if (wanted.width() > room.width()) wanted.rheight() += bar;
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        size = wanted.boundedTo(room);
        window.setFixedSize(size);
    } else if (!size.boundedTo(room).isEmpty() && size.boundedTo(room) != size) {
        size = size.boundedTo(room);
        window.resize(size);
    }
    // A window as large as the area that the program has not placed is placed
    // by it, in the area's middle: a window manager would put its title bar
    // above the screen. Any other is moved as little as keeps its frame within.
    if (scroll && !window.testAttribute(Qt::WA_Moved)) {
        const QSize outerSize = size.grownBy(frame);
        window.move(area.left() + (area.width() - outerSize.width()) / 2,
                    area.top() + (area.height() - outerSize.height()) / 2);
    }
    const QRect outer(window.pos(), size.grownBy(frame));
    const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (left != outer.left() || top != outer.top()) window.move(left, top);
}

void FitOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) FitInto(window, screen->availableGeometry());
}

}  // namespace kbln
