// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Storage dumps with the registration figures they hold: what the
// registration check window, `kbln04ctl stats` and the report must all show
// of each.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "settings/Layout.h"
#include "settings/OperationLog.h"

namespace kbln::test {

struct RegistrationDump {
    const char* what;
    std::vector<std::uint8_t> storage;  // the whole storage
    std::array<std::optional<std::uint32_t>, HistogramBars> bars;  // none: never written
    std::optional<std::uint32_t> totalCycles;
    std::optional<long double> characteristic;
};

inline void PutCounter(std::vector<std::uint8_t>& storage, std::uint16_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) storage[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

inline std::vector<RegistrationDump> RegistrationDumps() {
    namespace S = StorageAddr;
    std::vector<RegistrationDump> dumps;

    dumps.push_back({"a new recorder, all erased", std::vector<std::uint8_t>(S::StorageSize, 0xFF), {}, {}, {}});

    RegistrationDump counting{"a crane at work", std::vector<std::uint8_t>(S::StorageSize, 0), {}, 4000000000u,
                              1000 / 256.0L};
    // The count below 10 % and the other blocks' counts are no bars of the summary.
    PutCounter(counting.storage, S::HistogramCount(0, 0), 77);
    for (int i = 0; i < S::HistogramCounts; ++i) PutCounter(counting.storage, S::HistogramCount(1, i), 5);
    for (int bar = 0; bar < HistogramBars; ++bar) {
        PutCounter(counting.storage, S::HistogramCount(0, bar + 1), 1001 + bar);
        counting.bars[bar] = 1001 + bar;
    }
    PutCounter(counting.storage, S::TotalCycles, 4000000000u);
    PutCounter(counting.storage, S::CharacteristicNumber, 1000);
    dumps.push_back(counting);

    // One below erased is a count; an erased bar among counted ones is none.
    RegistrationDump edges{"counts at the edges", std::vector<std::uint8_t>(S::StorageSize, 0), {}, 0xFFFFFFFEu, {}};
    for (int bar = 0; bar < HistogramBars; ++bar) {
        const std::uint32_t count = bar == 0 ? 0xFFFFFFFFu : bar == 12 ? 0 : 20u * bar;
        PutCounter(edges.storage, S::HistogramCount(0, bar + 1), count);
        if (bar != 0) edges.bars[bar] = count;
    }
    PutCounter(edges.storage, S::TotalCycles, 0xFFFFFFFEu);
    PutCounter(edges.storage, S::CharacteristicNumber, 0xFFFFFFFFu);
    dumps.push_back(edges);
    return dumps;
}

}  // namespace kbln::test
