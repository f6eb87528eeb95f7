// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/CycleRegistrar.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "settings/Layout.h"
#include "settings/Real24.h"

namespace kbln::sim {

namespace {

constexpr std::uint32_t BlankCounter = 0xFFFFFFFF;
constexpr int LastHistogramBar = StorageAddr::HistogramCounts - 1;
// A cycle's share of the characteristic number is (peak load / capacity)^3;
// the ratio is capped so that one absurd reading cannot swamp the sum.
constexpr double MaxCycleRatio = 2.0;
constexpr double CharacteristicScale = 256.0;

// Adds to a 32-bit counter; an erased cell (all ones) starts from 0.
void AddToCounter(std::vector<std::uint8_t>& space, std::size_t address, std::uint32_t amount) {
    std::uint32_t value = GetLe(space, address, 4);
    if (value == BlankCounter) value = 0;
    PutLe(space, address, value + amount, 4);
}

void AddToRamCounter(RecorderMemory& memory, RamCounterSlot slot, std::uint32_t amount) {
    AddToCounter(memory.ram, RamAddr::RamCounter(static_cast<int>(slot)), amount);
}

// Count 0 holds peaks below 10 %; count i (1..13) peaks from 10 i % up to
// 10 (i + 1) %, the last one everything from 130 % on.
int HistogramBar(double percent) {
    if (!(percent >= 10.0)) return 0;
    return static_cast<int>(std::min(std::floor(percent / 10.0), double{LastHistogramBar}));
}

std::uint32_t CharacteristicShare(double percent) {
    const double ratio = std::clamp(percent / 100.0, 0.0, MaxCycleRatio);
    return static_cast<std::uint32_t>(std::lround(ratio * ratio * ratio * CharacteristicScale));
}

// Takes whole seconds out of an accumulator of fractions; the tolerance keeps
// ten steps of 0.1 s (which add up to a hair below 1) a whole second.
std::uint32_t WholeSeconds(double& carry) {
    const double whole = std::floor(carry + 1e-9);
    carry -= whole;
    return static_cast<std::uint32_t>(whole);
}

void PutReal24(std::vector<std::uint8_t>& space, std::size_t address, double value) {
    const Real24 bytes = EncodeReal24(value);
    for (int k = 0; k < 3; ++k) space[address + k] = bytes[k];
}

// Writes a record at LogWriteIndex and moves the index on; an index out of
// the log's range (an erased or garbled RAM) starts again at record 0.
void WriteLogRecord(RecorderMemory& memory, const CraneReading& reading, const DateTime& stamp) {
    std::uint32_t index = GetLe(memory.ram, RamAddr::LogWriteIndex, 2);
    if (index >= StorageAddr::LogRecordCount) index = 0;
    const std::size_t at = StorageAddr::LogRecord(static_cast<int>(index));
    std::fill_n(memory.storage.begin() + at, StorageAddr::LogRecordSize, 0);
    memory.storage[at + StorageAddr::LogFlags] = reading.channels & 0x7F;
    const ClockRecord clock = EncodeClockRecord(stamp);
    std::copy(clock.begin(), clock.end(), memory.storage.begin() + at + StorageAddr::LogStamp);
    PutReal24(memory.storage, at + StorageAddr::LogBoomLength, reading.boomLength);
    PutReal24(memory.storage, at + StorageAddr::LogRadius, reading.radius);
    PutReal24(memory.storage, at + StorageAddr::LogLoad, reading.load);
    PutReal24(memory.storage, at + StorageAddr::LogLoadPercent, reading.loadPercent);
    PutReal24(memory.storage, at + StorageAddr::LogAzimuth, reading.azimuth);
    PutLe(memory.ram, RamAddr::LogWriteIndex, (index + 1) % StorageAddr::LogRecordCount, 2);
}

}  // namespace

void CycleRegistrar::Observe(RecorderMemory& memory, const CraneReading& reading, double seconds,
                             const DateTime& stamp) {
    CountSeconds(memory, reading.load >= CycleStartLoad, seconds);
    FollowCycle(memory, reading, stamp);
    FollowChannels(memory, reading, stamp);
}

void CycleRegistrar::WriteCurrentLoad(RecorderMemory& memory, const CraneReading& reading) {
    PutReal24(memory.ram, RamAddr::CurrentLoadPercent, reading.loadPercent);
}

void CycleRegistrar::CountSeconds(RecorderMemory& memory, bool loaded, double seconds) {
    operatingCarry_ += seconds;
    if (const std::uint32_t whole = WholeSeconds(operatingCarry_))
        AddToRamCounter(memory, RamCounterSlot::OperatingSeconds, whole);
    if (!loaded) return;
    loadedCarry_ += seconds;
    if (const std::uint32_t whole = WholeSeconds(loadedCarry_))
        AddToRamCounter(memory, RamCounterSlot::LoadedSeconds, whole);
}

void CycleRegistrar::FollowChannels(RecorderMemory& memory, const CraneReading& reading,
                                    const DateTime& stamp) {
    if (reading.channels == lastChannels_) return;
    const auto switchedOn = static_cast<std::uint8_t>(reading.channels & ~lastChannels_);
    if (switchedOn) AddToRamCounter(memory, RamCounterSlot::ChannelSwitchOns, std::popcount(switchedOn));
    lastChannels_ = reading.channels;
    WriteLogRecord(memory, reading, stamp);
}

void CycleRegistrar::FollowCycle(RecorderMemory& memory, const CraneReading& reading,
                                 const DateTime& stamp) {
    if (!inCycle_) {
        if (reading.load < CycleStartLoad) return;
        inCycle_ = true;
        peak_ = reading;
        peakStamp_ = stamp;
    }
    if (reading.loadPercent > peak_.loadPercent) {
        peak_ = reading;
        peakStamp_ = stamp;
    }
    if (reading.load < CycleEndLoad) FinishCycle(memory);
}

// The cycle's record carries its peak: the values and the time of the moment
// of the highest load percentage.
void CycleRegistrar::FinishCycle(RecorderMemory& memory) {
    inCycle_ = false;
    const int bar = HistogramBar(peak_.loadPercent);
    for (int block : {0, 1}) AddToCounter(memory.storage, StorageAddr::HistogramCount(block, bar), 1);
    AddToCounter(memory.storage, StorageAddr::TotalCycles, 1);
    AddToCounter(memory.storage, StorageAddr::CharacteristicNumber,
                 CharacteristicShare(peak_.loadPercent));
    AddToRamCounter(memory, RamCounterSlot::Cycles, 1);
    if (peak_.loadPercent >= 100.0) AddToRamCounter(memory, RamCounterSlot::OverloadCycles, 1);
    WriteLogRecord(memory, peak_, peakStamp_);
}

}  // namespace kbln::sim
