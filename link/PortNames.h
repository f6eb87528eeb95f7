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

// The folders the resolver looks at when no port folder is named.
struct PortTree {
    std::string devices;   // the device nodes: ttyACM*, ttyUSB*, ttyS*
    std::string ttyClass;  // sysfs's tty class: <name>/type is a port's UART type
    std::string registry;  // the per-user COMn entries
};

// /dev, /sys/class/tty and DefaultPortRegistryDir().
PortTree SystemPortTree();

// The present serial devices in their stable order: USB adapters first
// (ttyACM*, then ttyUSB*), then on-board ports with a real UART.
std::vector<std::string> PresentSerialDevices(const PortTree& tree);

// The device path of COM `number` in `tree`: a registered COMn wins, and the
// other numbers go, in ascending order, to the present devices. Empty when
// no device is left for the number.
std::string ResolvePortPath(int number, const PortTree& tree);

// The device path of COM `number`: with KBLN04_PORT_DIR set only that folder
// counts, otherwise the system's tree.
std::string ResolvePortPath(int number);

}  // namespace kbln
