// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Something served from the simulator's own loop besides the frames (the
// operator's control), so that it and the frames never race on the model.

#include <poll.h>

#include <span>
#include <vector>

namespace kbln::sim {

class LoopGuest {
public:
    virtual ~LoopGuest() = default;
    // Appends the descriptors it waits on, before each wait.
    virtual void Watch(std::vector<pollfd>& fds) = 0;
    // After each wait and crane step: what Watch appended, with what the wait
    // reported on each (nothing when it timed out).
    virtual void Serve(std::span<const pollfd> ready) = 0;
};

}  // namespace kbln::sim
