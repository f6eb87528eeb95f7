#pragma once
// The simulated crane behind the recorder: it telescopes, luffs, slews, lifts
// and sets down loads, and the recorder registers its work.

#include <cstdint>

#include "link/ClockRecord.h"
#include "sim/RecorderMemory.h"

namespace kbln::sim {

class LiveCrane {
public:
    explicit LiveCrane(std::uint32_t seed = 1);

    // Moves the crane on by `seconds` of simulated time, writes the sensor
    // words, the reference word and the input byte into RAM, and registers
    // finished load cycles, counters and log records as the recorder would,
    // stamped with `recorderTime`. Advance(memory, 0, t) only writes the words.
    void Advance(RecorderMemory& memory, double seconds, const DateTime& recorderTime);
};

}  // namespace kbln::sim
