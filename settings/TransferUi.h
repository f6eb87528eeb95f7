// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a long transfer needs of the user interface: a progress position, a
// chance, once per request, for the other windows to run, and a way to stop
// between two requests.

#include <functional>

namespace kbln {

struct TransferUi {
    std::function<void(int percent)> SetPosition;  // 0..100
    std::function<void()> Pump;                     // dispatch pending window messages
    std::function<bool()> StopRequested;            // true: stop before the next request

    void Position(int percent) const {
        if (SetPosition) SetPosition(percent);
    }
    void Dispatch() const {
        if (Pump) Pump();
    }
    bool Stopping() const { return StopRequested && StopRequested(); }
};

}  // namespace kbln
