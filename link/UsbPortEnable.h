// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Restarts the recorder's USB serial adapter (USB 04D8:000A, revision 0001)
// before the search, so that an adapter that hung up comes back fresh.

#include <functional>
#include <string>

namespace kbln {

struct UsbRestartUi {
    std::function<void()> Pump;           // dispatch pending window messages
    std::function<void(int ms)> Wait;     // pumps while it waits; the default sleeps in short steps
    std::string DevicesDir = "/sys/bus/usb/devices";
};

// Every matching adapter is switched off for 2000 ms and on again for 1100 ms.
// Nothing happens, and nothing is said, without such a device or without the
// right to switch it.
void RestartUsbAdapter(const UsbRestartUi& ui);

}  // namespace kbln
