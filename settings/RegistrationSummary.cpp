// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RegistrationSummary.h"

#include "link/Commands.h"
#include "settings/Layout.h"

namespace kbln {

namespace {

// Calls `visit` with each counter's storage address and its part of
// `counters` (a summary, or what a reading got), in the order the recorder is
// asked for them.
template <class Counters, class Visit>
void ForEachCounter(Counters& counters, Visit visit) {
    for (int bar = 0; bar < HistogramBars; ++bar) visit(HistogramBarAddress(bar), counters.bars[bar]);
    visit(StorageAddr::TotalCycles, counters.totalCycles);
    visit(StorageAddr::CharacteristicNumber, counters.characteristicNumber);
}

// The storage keeps a double word low byte first.
std::uint32_t DwordAt(std::span<const std::uint8_t> storage, std::uint16_t at) {
    return storage[at] | storage[at + 1] << 8 | storage[at + 2] << 16 | static_cast<std::uint32_t>(storage[at + 3]) << 24;
}

void PutDwordAt(std::span<std::uint8_t> storage, std::uint16_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) storage[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

}  // namespace

std::optional<std::uint32_t> StoredCounter::Count() const {
    if (IsErasedCounter(stored)) return std::nullopt;
    return stored;
}

std::optional<long double> RegistrationSummary::Characteristic() const {
    if (const auto stored = characteristicNumber.Count()) return CharacteristicNumberValue(*stored);
    return std::nullopt;
}

RegistrationSummary SummariseRegistration(std::span<const std::uint8_t> storage) {
    RegistrationSummary summary;
    ForEachCounter(summary, [storage](std::uint16_t at, StoredCounter& counter) { counter.stored = DwordAt(storage, at); });
    return summary;
}

RegistrationRead ReadRegistrationCounters(std::span<std::uint8_t> storage) {
    RegistrationRead read;
    ForEachCounter(read, [storage](std::uint16_t at, bool& got) {
        std::int32_t value = 0;
        got = ReadDword(MemSpace::Storage, at, value);
        if (got) PutDwordAt(storage, at, static_cast<std::uint32_t>(value));
    });
    return read;
}

}  // namespace kbln
