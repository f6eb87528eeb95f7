// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts a simulated recorder on a pseudo-terminal registered as COM n, with
// optional line pacing and a trace of every frame.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "sim/LoopGuest.h"
#include "sim/PortRegistration.h"
#include "sim/RecorderModel.h"

namespace kbln::sim {

struct PtyOptions {
    int com = 3;
    int paceBaud = 0;           // 0: answer at once
    std::string traceFile;      // empty: no trace
    std::function<void()> save;  // keeps the state; called now and then and at the end
    LoopGuest* guest = nullptr;  // served from the same loop, between frames
};

class PtyServer {
public:
    PtyServer(RecorderModel& model, PtyOptions options);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Opens the pseudo-terminal and registers it as COM n in the port folder.
    bool Start(std::string& error);
    const std::string& DevicePath() const { return device_; }
    const std::string& RegisteredPath() const { return registration_.EntryPath(); }

    // Answers frames until `stop` is set or a hang-up fault ends the line.
    void Run(const std::atomic<bool>& stop);

private:
    using Clock = std::chrono::steady_clock;
    void Receive(Clock::time_point now);
    void StepCrane(Clock::time_point now);
    void Answer(const LinkFrame& request, Clock::time_point received);
    void Send(const std::vector<std::uint8_t>& bytes, const char* what);
    void Trace(const char* what, const std::uint8_t* bytes, std::size_t count);
    void Unregister();
    Clock::duration ByteTimes(int n) const;

    RecorderModel& model_;
    PtyOptions options_;
    int master_ = -1;
    std::string device_;
    PortRegistration registration_;
    std::FILE* trace_ = nullptr;
    Clock::time_point started_ = Clock::now();
    std::vector<std::uint8_t> partial_;
    Clock::time_point lastByte_{};
    Clock::time_point lastStep_{}, lineIdleUntil_{};
    double lastModelTime_ = 0;
    bool hungUp_ = false;
};

}  // namespace kbln::sim
