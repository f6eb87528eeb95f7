// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's side of the line: its memory spaces, its answers to the 20
// command codes, its running clock, its version word and the crane it watches.

#include <cstdint>
#include <functional>
#include <vector>

#include "link/ClockRecord.h"
#include "link/LinkFrame.h"
#include "sim/Faults.h"
#include "sim/LiveCrane.h"
#include "sim/RecorderMemory.h"

namespace kbln::sim {

// What goes back on the line for one request.
struct Exchange {
    std::vector<std::uint8_t> echo;   // first the request's own bytes
    std::vector<std::uint8_t> reply;  // then the reply frame
    bool replyLate = false;           // the reply only comes after the program gave up
    bool hangUp = false;              // the line goes away instead
    bool Answered() const { return !echo.empty() || !reply.empty(); }
};

class RecorderModel {
public:
    // Monotonic seconds; the recorder's clock runs on it.
    using Seconds = std::function<double()>;
    static constexpr std::uint16_t DefaultVersion = 0x0103;

    explicit RecorderModel(Seconds now = {});

    // The model's own time: the recorder's clock runs on it, and the crane
    // moves on by as much of it as passes.
    double Now() const { return now_(); }

    RecorderMemory& Memory() { return memory_; }
    const RecorderMemory& Memory() const { return memory_; }
    FaultPlan& Faults() { return faults_; }
    LiveCrane& Crane() { return crane_; }
    const LiveCrane& Crane() const { return crane_; }
    void SetVersion(std::uint16_t version) { version_ = version; }

    // An erased recorder: settings and storage all 0xFF, RAM zero, clock stopped.
    void Erase();
    // Puts a settings file's bytes at the start of the settings area.
    void LoadSettings(const std::vector<std::uint8_t>& bytes);

    // Answers one complete frame. A frame with a wrong marker or checksum, or
    // an unknown command code, gets no answer at all.
    Exchange Handle(const LinkFrame& request);

    // Moves the crane on and lets the recorder register, unless a storage
    // readout is under way.
    void Advance(double seconds);

    // The recorder's clock: empty while it is stopped or holds no valid time.
    std::optional<DateTime> RecorderTime() const;
    // Writes the running time into the clock bytes (before saving them).
    void SyncClockBytes();
    // Takes the clock bytes as the time, moved on by `elapsed` seconds.
    void RestartClock(long long elapsed);
    // Sets the clock to `time` and starts it, as a clock write does.
    void StartClock(const DateTime& time);

    std::uint64_t Requests() const { return requests_; }
    bool ReadoutActive() const { return readout_; }

private:
    void Execute(const Request& r, LinkFrame& reply);
    void ReadInto(const Request& r, LinkFrame& reply);
    void WriteSpace(const Request& r);
    void ClockWritten();

    Seconds now_;
    RecorderMemory memory_;
    FaultPlan faults_;
    LiveCrane crane_;
    std::uint16_t version_ = DefaultVersion;
    std::uint64_t requests_ = 0;
    bool readout_ = false;
    // A running clock is its time at a moment of `now_`.
    std::optional<DateTime> clockBase_;
    double clockBaseAt_ = 0;
};

}  // namespace kbln::sim
