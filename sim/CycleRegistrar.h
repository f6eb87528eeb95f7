// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's registration of the crane's work: load cycles into the
// histograms and counters, the operational log, the current load percentage.

#include <cstdint>

#include "link/ClockRecord.h"
#include "sim/RecorderMemory.h"

namespace kbln::sim {

// What the recorder knows about the crane at one moment.
struct CraneReading {
    double boomLength = 0;   // m
    double radius = 0;       // m
    double load = 0;         // t on the hook, the hook block not counted
    double loadPercent = 0;  // load over rated capacity, %
    double azimuth = 0;      // degrees
    std::uint8_t channels = 0;  // bit k - 1 = one-shot channel k (1..7) active
};

// The five RAM counters, in address order.
enum class RamCounterSlot {
    OperatingSeconds = 0,
    Cycles = 1,
    OverloadCycles = 2,
    LoadedSeconds = 3,
    ChannelSwitchOns = 4,
};

class CycleRegistrar {
public:
    // A cycle begins when the load reaches CycleStartLoad and ends when it
    // falls below CycleEndLoad again; the gap keeps noise from splitting one.
    static constexpr double CycleStartLoad = 0.2;  // t
    static constexpr double CycleEndLoad = 0.1;    // t

    // Registers `seconds` of work ending at `stamp`, with `reading` at its end.
    void Observe(RecorderMemory& memory, const CraneReading& reading, double seconds,
                 const DateTime& stamp);
    static void WriteCurrentLoad(RecorderMemory& memory, const CraneReading& reading);

private:
    void CountSeconds(RecorderMemory& memory, bool loaded, double seconds);
    void FollowChannels(RecorderMemory& memory, const CraneReading& reading, const DateTime& stamp);
    void FollowCycle(RecorderMemory& memory, const CraneReading& reading, const DateTime& stamp);
    void FinishCycle(RecorderMemory& memory);

    bool inCycle_ = false;
    CraneReading peak_;
    DateTime peakStamp_;
    std::uint8_t lastChannels_ = 0;
    double operatingCarry_ = 0;
    double loadedCarry_ = 0;
};

}  // namespace kbln::sim
