// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

// Spawns the simulator binary, polls the port folder until the child's COM entry appears, and
// later ends the child by signal and reaps it. The methods share `pid_`: positive while there is a
// child to signal and wait for, -1 otherwise. Every path that reaps the child resets it, so a
// process number the system may have given to another process is not signalled. The destructor
// goes through `Stop()`, so destroying the object can block for as long as a stop takes.
extern char** environ;

namespace kbln::sim {

namespace {

using namespace std::chrono_literals;
constexpr auto kStartLimit = 5s;
constexpr auto kStopLimit = 3s;

}  // namespace

SimProcess::SimProcess(std::string binary, std::string portDir)
    : binary_(std::move(binary)), portDir_(std::move(portDir)) {}

SimProcess::~SimProcess() { Stop(); }

bool SimProcess::Start(int com, const std::vector<std::string>& args, std::string& error) {
    // The inherited value is filtered out below, so the child sees one definition of the variable
    // and not the parent's.
    std::vector<std::string> env{"KBLN04_PORT_DIR=" + portDir_};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KBLN04_PORT_DIR=", 0) != 0) env.emplace_back(*e);
    std::vector<std::string> argv{binary_, "--com", std::to_string(com)};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers lead into the strings' own buffers, so `argv` and `env` must stay unchanged
    // until the spawn returns. The null at the end is how the child finds the end of each list.
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> p;
        for (auto& s : strings) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    auto argp = pointers(argv), envp = pointers(env);
    if (posix_spawn(&pid_, binary_.c_str(), nullptr, nullptr, argp.data(), envp.data()) != 0) {
        pid_ = -1;
        error = "cannot start " + binary_;
        return false;
    }
    const auto entry = std::filesystem::path(portDir_) / ("COM" + std::to_string(com));
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        if (std::filesystem::exists(entry, ec)) return true;
        int status = 0;
        // A child that died early is noticed and reaped here, so a bad argument fails at once and
        // not after the full five seconds.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error = binary_ + " ended before registering COM" + std::to_string(com);
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    // This can add up to `kStopLimit` to the wait, so a failed start may take about eight seconds.
    Stop();
    error = binary_ + " did not register COM" + std::to_string(com);
    return false;
}

void SimProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int SimProcess::Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(5ms);
    }
    pid_ = -1;
    // An exit with code 2 gives 2; a child that a signal ended has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kbln::sim
