#pragma once
// Where COM n lives on a POSIX system.

#include <string>
#include <vector>

namespace kbln {

// The folder in which the simulator registers its ports by default:
// $XDG_RUNTIME_DIR/kbln04/ports, or /tmp/kbln04-<uid>/ports without it.
std::string DefaultPortRegistryDir();

// The folder that KBLN04_PORT_DIR names, else DefaultPortRegistryDir().
std::string PortRegistryDir();

// The present serial devices in their stable order: USB adapters first
// (/dev/ttyACM*, then /dev/ttyUSB*), then on-board ports with a real UART.
std::vector<std::string> PresentSerialDevices();

// The device path of COM `number`. With KBLN04_PORT_DIR set only that folder
// counts; otherwise a registered COMn wins and the other numbers go, in
// ascending order, to the present devices.
std::string ResolvePortPath(int number);

}  // namespace kbln
