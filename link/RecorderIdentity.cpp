// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/RecorderIdentity.h"

#include <algorithm>

#include "link/Pribor_Fun.h"
#include "settings/Layout.h"

namespace kbln {

namespace {

// Lies outside 0..255, which is why the cells are 16 bits wide: every byte value stays distinct
// from "not known".
constexpr std::int16_t kNotKnown = -1;
constexpr int kBlock = 8;
// The settings area's reads run in blocks of eight while the address is below the transfer limit.
constexpr std::uint16_t kSettingsRead = (SettingsAddr::TransferLimit + kBlock - 1) / kBlock * kBlock;
constexpr std::uint16_t kSerialSlot = StorageAddr::ServiceStringMax + 1;  // the length byte and the text

// What an exchange does to the telling parts: the commands that read them
// (eight bytes) or write them (the argument's lowest bytes, at rising addresses).
struct Access {
    std::uint8_t command;
    MemSpace space;
    int bytes;
    bool write;
};
constexpr Access kAccesses[] = {
    {Cmd::ReadSettings, MemSpace::Settings, kBlock, false},
    {Cmd::WriteSettingsByte, MemSpace::Settings, 1, true},
    {Cmd::WriteSettingsWord, MemSpace::Settings, 2, true},
    {Cmd::WriteSettingsReal24, MemSpace::Settings, 3, true},
    {Cmd::WriteSettingsDword, MemSpace::Settings, 4, true},
    {Cmd::ReadStorage, MemSpace::Storage, kBlock, false},
    {Cmd::WriteStorageByte, MemSpace::Storage, 1, true},
    {Cmd::WriteStorageWord, MemSpace::Storage, 2, true},
    {Cmd::WriteStorageReal24, MemSpace::Storage, 3, true},
    {Cmd::WriteStorageDword, MemSpace::Storage, 4, true},
};

// Null for a command that is not in the table; RecorderContent::Note then leaves the content as it
// is.
const Access* AccessOf(std::uint8_t command) {
    const auto found = std::find_if(std::begin(kAccesses), std::end(kAccesses),
                                    [command](const Access& a) { return a.command == command; });
    return found == std::end(kAccesses) ? nullptr : found;
}

RecorderIdentity& Identity() { return Link().Identity; }

}  // namespace

const std::array<TellingPart, 3> TellingParts = {{
    {MemSpace::Storage, StorageAddr::ServiceCraneSerial, kSerialSlot},
    {MemSpace::Storage, StorageAddr::ServiceLimiterSerial, kSerialSlot},
    {MemSpace::Settings, 0, kSettingsRead},
}};

namespace {

struct Place {
    std::size_t part, index;
};
// Gives the part's index in TellingParts and the offset within it, or nothing for an address
// outside the parts. RecorderContent uses both as indices into parts_.
std::optional<Place> Where(MemSpace space, std::uint16_t address) {
    for (std::size_t k = 0; k < TellingParts.size(); ++k) {
        const TellingPart& p = TellingParts[k];
        if (p.space == space && address >= p.first && address - p.first < p.size)
            return Place{k, static_cast<std::size_t>(address - p.first)};
    }
    return std::nullopt;
}

}  // namespace

RecorderContent::RecorderContent() {
    // One row per telling part, in the same order, so that the indices from Where fit.
    for (const TellingPart& p : TellingParts) parts_.emplace_back(p.size, kNotKnown);
}

std::int16_t* RecorderContent::Byte(MemSpace space, std::uint16_t address) {
    const auto where = Where(space, address);
    return where ? &parts_[where->part][where->index] : nullptr;
}

// Empty both for an address outside the telling parts and for a byte not known yet.
std::optional<std::uint8_t> RecorderContent::At(MemSpace space, std::uint16_t address) const {
    const auto where = Where(space, address);
    if (!where || parts_[where->part][where->index] == kNotKnown) return std::nullopt;
    return static_cast<std::uint8_t>(parts_[where->part][where->index]);
}

void RecorderContent::Note(std::uint8_t command, std::uint16_t address, std::uint64_t argument, bool answered,
                           const LinkFrame& reply) {
    const Access* access = AccessOf(command);
    if (!access || (!access->write && !answered)) return;  // a read that failed tells nothing
    for (int i = 0; i < access->bytes; ++i) {
        std::int16_t* byte = Byte(access->space, static_cast<std::uint16_t>(address + i));
        // An access may lie partly or wholly outside the telling parts; only the bytes inside are
        // kept.
        if (!byte) continue;
        // Only writes get here unanswered. The recorder may or may not have carried the write out,
        // so the old value no longer holds either.
        if (!answered)
            *byte = kNotKnown;
        else
            *byte = access->write ? static_cast<std::int16_t>((argument >> (8 * i)) & 0xFF) : reply[1 + i];
    }
}

void RecorderContent::Forget() {
    for (auto& part : parts_) std::fill(part.begin(), part.end(), kNotKnown);
}

RecorderCheck::RecorderCheck() {
    RecorderIdentity& id = Identity();
    // After a drop-out from another recorder the known one stays the one to compare with.
    if (id.attached == RecorderIdentity::Attached::Known) id.known = id.seen;
    // Cleared only after the copy above, so that what Transact notes from here on comes from the
    // recorder now attached.
    id.seen.Forget();
    id.attached = RecorderIdentity::Attached::Unchecked;
}

RecorderCheck::Verdict RecorderCheck::Step() {
    // Same and Other are final. Failed is not stored and the offset has not moved, so another call
    // tries the same block again.
    if (verdict_ != Verdict::Going) return verdict_;
    RecorderIdentity& id = Identity();
    const TellingPart& part = TellingParts[part_];
    // The last block of a part ends where the part ends.
    const auto address = static_cast<std::uint16_t>(part.first + std::min(offset_, part.size - kBlock));
    std::array<std::uint8_t, kBlock> block{};
    if (!ReadBlock8(part.space, address, block)) return Verdict::Failed;
    for (int i = 0; i < kBlock; ++i) {
        const auto was = id.known.At(part.space, static_cast<std::uint16_t>(address + i));
        // A byte not known before cannot differ, so with nothing known the check ends in Same. The
        // first difference settles it, and the remaining blocks are not read.
        if (was && *was != block[i]) {
            id.attached = RecorderIdentity::Attached::Other;
            return verdict_ = Verdict::Other;
        }
    }
    offset_ += kBlock;
    if (offset_ < part.size) return Verdict::Going;
    offset_ = 0;
    if (++part_ < TellingParts.size()) return Verdict::Going;
    // Reached when every part has been read through without a difference; the next RecorderCheck
    // will then take `seen` over as the known content.
    id.attached = RecorderIdentity::Attached::Known;
    return verdict_ = Verdict::Same;
}

RecorderCheck::Verdict RecorderCheck::Finish() {
    Verdict verdict = Step();
    while (verdict == Verdict::Going) verdict = Step();
    return verdict;
}

// Accepts the recorder whatever a check found, so the next RecorderCheck compares with what was
// seen of this one.
void TakeUpAttachedRecorder() { Identity().attached = RecorderIdentity::Attached::Known; }

void LearnServiceSerials() {
    std::array<std::uint8_t, kBlock> block{};
    for (const TellingPart& part : TellingParts) {
        // The settings part is left out; only the two storage slots are read.
        if (part.space != MemSpace::Storage) continue;
        // The block's content is not used here: the reads count for what Transact notes in `seen`.
        // A failed read ends the round, and what was noted before it stays.
        for (int offset = 0; offset < part.size; offset += kBlock)
            if (!ReadBlock8(part.space, static_cast<std::uint16_t>(part.first + offset), block)) return;
    }
}

}  // namespace kbln
