// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// COM n in the port folder for as long as the simulator runs: the entry COMn,
// a link to its pseudo-terminal, and beside it the lock COMn.lock that the
// running simulator holds. A simulator that was killed leaves both behind;
// its lock, held by nobody, tells the next one that the entry is stale,
// whatever device its pseudo-terminal's number now belongs to.

#include <string>

namespace kbln::sim {

class PortRegistration {
public:
    PortRegistration() = default;
    // Remove().
    ~PortRegistration();
    PortRegistration(const PortRegistration&) = delete;
    PortRegistration& operator=(const PortRegistration&) = delete;

    // Registers `device` as COM `com` in `folder`. A live simulator's entry,
    // or one the user made that leads to a device, is left alone and refused.
    bool Register(const std::string& folder, int com, const std::string& device, std::string& error);
    // Removes the entry, if it still leads to the device, and the lock.
    void Remove();
    const std::string& EntryPath() const { return entry_; }

private:
    enum class Lock { Taken, LeftBehind, Busy, Failed };
    Lock TakeLock(std::string& error);

    std::string entry_, lockPath_, device_;
    int lock_ = -1;
};

}  // namespace kbln::sim
