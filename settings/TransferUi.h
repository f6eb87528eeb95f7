#pragma once
// What a long transfer needs of the user interface: a progress position and
// a chance, once per request, for the other windows to run.

#include <functional>

namespace kbln {

struct TransferUi {
    std::function<void(int percent)> SetPosition;  // 0..100
    std::function<void()> Pump;                     // dispatch pending window messages

    void Position(int percent) const {
        if (SetPosition) SetPosition(percent);
    }
    void Dispatch() const {
        if (Pump) Pump();
    }
};

}  // namespace kbln
