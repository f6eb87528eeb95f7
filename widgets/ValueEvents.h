// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The events through which the value widgets talk to their window.

#include <cstdint>
#include <functional>

class QWidget;

namespace kbln {

// Supplies a widget's value: the handler receives the current value in Value
// and may replace it. QueryCod and ValueAdr are the widget's own tags.
using TQueryEvent =
    std::function<void(QWidget* Sender, std::int32_t QueryCod, std::int32_t ValueAdr, long double& Value)>;

// Tells the window that the value a widget shows has changed.
using TChangeEvent = std::function<void(QWidget* Sender, long double OldValue, long double NewValue)>;

}  // namespace kbln
