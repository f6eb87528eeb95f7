// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs kbln04-sim as a child process in a port folder of its own, for
// benchmarks and for tests of the program as people start it.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kbln::sim {

class SimProcess {
public:
    // `portDir` becomes the child's KBLN04_PORT_DIR.
    SimProcess(std::string binary, std::string portDir);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the simulator with `args` and waits until COM `com` is registered.
    bool Start(int com, const std::vector<std::string>& args, std::string& error);
    // SIGTERM, then waits; the exit status, or -1 when it had to be killed.
    int Stop();
    // SIGKILL, as a crash would end it: it removes nothing.
    void Kill();
    bool Running() const { return pid_ > 0; }

private:
    std::string binary_, portDir_;
    pid_t pid_ = -1;
};

}  // namespace kbln::sim
