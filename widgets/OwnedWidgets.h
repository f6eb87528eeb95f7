// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The walk of the class-level InitAll and PassAll: the value widgets of one
// window whose class is exactly the asked one, in the order they were made.

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace kbln {

// Numbers the value widgets as they are made, so that a window's widgets can
// be visited in creation order whatever panels and groups they sit in.
class CreationOrdered {
public:
    std::uint64_t CreationIndex() const { return creationIndex_; }

protected:
    CreationOrdered();

private:
    std::uint64_t creationIndex_;
};

// The widgets of class exactly W (a class derived from W is left out) that
// belong to the window: its descendants that are not inside another window.
template <class W>
std::vector<QPointer<W>> OwnedWidgetsOfExactClass(QWidget& window) {
    std::vector<W*> found;
    for (W* widget : window.findChildren<W*>())
        if (typeid(*widget) == typeid(W) && widget->window() == window.window()) found.push_back(widget);
    std::sort(found.begin(), found.end(),
              [](const W* a, const W* b) { return a->CreationIndex() < b->CreationIndex(); });
    // Guarded pointers: a handler run during the walk may delete a widget.
    return {found.begin(), found.end()};
}

}  // namespace kbln
