// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registration's summary: the load histogram's bars, the total cycles and
// the characteristic number, the figures that the registration check window,
// `kbln04ctl stats` and the report's registration section show. It is made of
// storage bytes in the storage's own layout: a storage dump, or the counters
// the window reads from the recorder into their places.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "settings/OperationLog.h"

namespace kbln {

// Bar 0..12 counts the load cycles of 10 % to 130 % loading; a cycle of
// 110 % or more overloaded the crane.
constexpr int HistogramBarPercent(int bar) { return 10 * (bar + 1); }
constexpr bool IsOverloadBar(int bar) { return bar >= 10; }

// A counter of four storage bytes, as the storage holds it.
struct StoredCounter {
    std::uint32_t stored = 0;
    // None for a counter the recorder never wrote.
    std::optional<std::uint32_t> Count() const;
};

struct RegistrationSummary {
    std::array<StoredCounter, HistogramBars> bars;
    StoredCounter totalCycles;
    StoredCounter characteristicNumber;  // kept in 1/256
    // The characteristic number itself; none while never written.
    std::optional<long double> Characteristic() const;
};

// The summary of `storage`, the whole storage as a dump holds it.
RegistrationSummary SummariseRegistration(std::span<const std::uint8_t> storage);

// The counters of the summary that a reading from the recorder got.
struct RegistrationRead {
    std::array<bool, HistogramBars> bars{};
    bool totalCycles = false;
    bool characteristicNumber = false;
};

// Reads the summary's counters from the recorder's storage into their places
// in `storage` (as large as the recorder's), one request each: the bars from
// 10 % up, the total cycles, the characteristic number. A counter whose read
// fails keeps the bytes `storage` had.
RegistrationRead ReadRegistrationCounters(std::span<std::uint8_t> storage);

}  // namespace kbln
