// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where COM n lives on a POSIX system.

#include <string>
#include <vector>

namespace kbln {

// What is wrong with a port folder that may not be used.
enum class FolderFault { None, SymbolicLink, NotAFolder, OtherOwner, OthersMayWrite, Unreadable };

// A port folder, and whether the programs may trust what it holds: whoever
// can put an entry COMn there decides which device is COM n.
struct PortFolder {
    std::string path;
    FolderFault fault = FolderFault::None;
    std::string faultyPath;  // the folder on the way that has the fault
    unsigned owner = 0;      // its owner, for OtherOwner
    unsigned mode = 0;       // its permission bits, for OthersMayWrite
    int error = 0;           // errno, for Unreadable
    bool Usable() const { return fault == FolderFault::None; }
};

// The per-user fallback folder at `path` (<base>/kbln04-<uid>/ports), taken
// only when it and its parent are the user's own folders that nobody else may
// write in, as ssh-agent and tmux take theirs: another user could have made
// them first and planted a "recorder" of theirs. A fallback that does not
// exist yet is usable: it holds nothing, and the simulator makes it.
PortFolder FallbackPortFolder(const std::string& path);

// The folder in which the simulator registers its ports by default:
// $XDG_RUNTIME_DIR/kbln04/ports (the session's own), or without it the
// fallback /tmp/kbln04-<uid>/ports as FallbackPortFolder judges it.
PortFolder DefaultPortFolder();

// The folder that KBLN04_PORT_DIR names (trusted: the user named it), else
// DefaultPortFolder().
PortFolder PortRegistryFolder();

// Why `folder` is not used, for people: English for a terminal, Russian for
// the search log.
std::string FolderRefusal(const PortFolder& folder);
std::string FolderRefusalRussian(const PortFolder& folder);

// The name of COM `number`'s entry in a port folder: "COM3".
std::string PortEntryName(int number);

// Makes the missing folders of `path` for the user alone (mode 0700).
bool MakePrivateFolders(const std::string& path, std::string& error);

// The folders the resolver looks at when no port folder is named.
struct PortTree {
    std::string devices;   // the device nodes: ttyACM*, ttyUSB*, ttyS*
    std::string ttyClass;  // sysfs's tty class: <name>/type is a port's UART type
    std::string registry;  // the per-user COMn entries
};

// /dev, /sys/class/tty and DefaultPortFolder(); no registry (an empty
// path) when that folder may not be used, which is said once on stderr.
PortTree SystemPortTree();

// The present serial devices in their stable order: USB adapters first
// (ttyACM*, then ttyUSB*), then on-board ports with a real UART.
std::vector<std::string> PresentSerialDevices(const PortTree& tree);

// The device path of COM `number` in `tree`: a registered COMn wins, and the
// other numbers go, in ascending order, to the present devices. Empty when
// no device is left for the number. An empty registry registers nothing.
std::string ResolvePortPath(int number, const PortTree& tree);

// The device path of COM `number`: with KBLN04_PORT_DIR set only that folder
// counts, otherwise the system's tree.
std::string ResolvePortPath(int number);

}  // namespace kbln
