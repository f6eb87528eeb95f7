// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which recorder the program talks to. A recorder taken up again after a
// drop-out may be another one (another crane's adapter plugged in), and the
// image the engineer worked on must not go into it unasked. Nothing in the
// recorder names it: the service information's serial numbers are empty on a
// new recorder and edited by this very program. So a recorder is known by
// the parts that only this program changes, its settings area and those two
// serial numbers, compared with what they held when this program last read
// or wrote them.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/Commands.h"
#include "link/LinkFrame.h"

namespace kbln {

// What this program has seen of the telling parts: each byte as it was last
// read or written, or not known (never seen, or written by a request whose
// reply never came, so that the recorder may or may not have taken it).
class RecorderContent {
public:
    RecorderContent();
    // Every exchange with the recorder passes here, answered or not.
    void Note(std::uint8_t command, std::uint16_t address, std::uint64_t argument, bool answered,
              const LinkFrame& reply);
    void Forget();
    std::optional<std::uint8_t> At(MemSpace space, std::uint16_t address) const;

private:
    std::int16_t* Byte(MemSpace space, std::uint16_t address);
    std::vector<std::vector<std::int16_t>> parts_;  // one per telling part, -1 where not known
};

// The part of a memory space that tells one recorder from another.
struct TellingPart {
    MemSpace space;
    std::uint16_t first;
    std::uint16_t size;
};
// In the order a check reads them: the slots of the crane's and the
// limiter's serial numbers (a few requests), then the settings area as far as
// the program reads it.
extern const std::array<TellingPart, 3> TellingParts;

struct RecorderIdentity {
    enum class Attached {
        Known,      // the recorder the program worked with since start-up, or agreed to
        Unchecked,  // taken up after a drop-out, not yet compared
        Other,      // taken up after a drop-out, and not the known one
    };
    Attached attached = Attached::Known;
    RecorderContent seen;   // what the attached recorder holds, as far as this program saw
    RecorderContent known;  // while another may be attached: what the known one held
};

// Reads the telling parts of a recorder taken up after a drop-out, one block
// of eight bytes per Step, the serial numbers first, and compares them with
// what the known recorder held. Construction makes the attached recorder
// unchecked; the verdict makes it known or other.
class RecorderCheck {
public:
    enum class Verdict { Going, Same, Other, Failed };
    RecorderCheck();
    // A failed read is tried again at the next Step.
    Verdict Step();
    // Steps to the verdict; Failed at the first failed read.
    Verdict Finish();

private:
    std::size_t part_ = 0;
    int offset_ = 0;
    Verdict verdict_ = Verdict::Going;
};

// The attached recorder is the known one from now on (the engineer agreed to
// write into it, or read its settings).
void TakeUpAttachedRecorder();

// Reads the serial numbers' slots, so that a later check has them to compare.
void LearnServiceSerials();

}  // namespace kbln
