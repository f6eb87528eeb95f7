// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/RecorderModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

#include "link/Commands.h"

namespace kbln::sim {

namespace {

// The epoch is arbitrary, so only differences between two calls mean anything; setting the
// system's time does not disturb them.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

enum class Op { Read, Byte, Word, Real24, Dword, Begin, End, Version, Unknown };

struct CodeMeaning {
    int code;
    Op op;
    MemSpace space;
};

// What each command code does, and where: row k is code k.
constexpr CodeMeaning kMeanings[] = {
    {Cmd::ReadRam, Op::Read, MemSpace::Ram},
    {Cmd::WriteRamByte, Op::Byte, MemSpace::Ram},
    {Cmd::WriteRamWord, Op::Word, MemSpace::Ram},
    {Cmd::WriteRamReal24, Op::Real24, MemSpace::Ram},
    {Cmd::WriteRamDword, Op::Dword, MemSpace::Ram},
    {Cmd::ReadClock, Op::Read, MemSpace::Clock},
    {Cmd::WriteClockDword, Op::Dword, MemSpace::Clock},
    {Cmd::ReadStorage, Op::Read, MemSpace::Storage},
    {Cmd::WriteStorageByte, Op::Byte, MemSpace::Storage},
    {Cmd::WriteStorageWord, Op::Word, MemSpace::Storage},
    {Cmd::WriteStorageReal24, Op::Real24, MemSpace::Storage},
    {Cmd::WriteStorageDword, Op::Dword, MemSpace::Storage},
    {Cmd::ReadSettings, Op::Read, MemSpace::Settings},
    {Cmd::WriteSettingsByte, Op::Byte, MemSpace::Settings},
    {Cmd::WriteSettingsWord, Op::Word, MemSpace::Settings},
    {Cmd::WriteSettingsReal24, Op::Real24, MemSpace::Settings},
    {Cmd::WriteSettingsDword, Op::Dword, MemSpace::Settings},
    {Cmd::BeginReadout, Op::Begin, MemSpace::Ram},
    {Cmd::EndReadout, Op::End, MemSpace::Ram},
    {Cmd::ReadVersion, Op::Version, MemSpace::Ram},
};

// Each code 0..Cmd::Count-1 has its row, in its place: a code without one
// would otherwise be answered as a RAM read.
constexpr bool EveryCodeHasItsRow() {
    // Compared first, so the loop stays inside the table.
    if (std::size(kMeanings) != Cmd::Count) return false;
    for (int k = 0; k < Cmd::Count; ++k)
        if (kMeanings[k].code != k) return false;
    return true;
}
static_assert(EveryCodeHasItsRow(), "kMeanings needs one row for each command code, in code order");

// Only the upper end is checked, so a code must not be negative. Codes past the table become
// Op::Unknown, which Handle leaves unanswered.
CodeMeaning Meaning(int code) {
    return code < Cmd::Count ? kMeanings[code] : CodeMeaning{code, Op::Unknown, MemSpace::Ram};
}

// Bytes of the argument that a write stores; 0 for the codes that write nothing.
int WriteWidth(Op op) {
    switch (op) {
        case Op::Byte: return 1;
        case Op::Word: return 2;
        case Op::Real24: return 3;
        case Op::Dword: return 4;
        default: return 0;
    }
}

// A stopped clock after erasure: the invalid-time bit set, 01.01.00 00:00:00.
constexpr ClockRecord kStoppedClock{0x80, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00};

}  // namespace

RecorderModel::RecorderModel(Seconds now) : now_(now ? std::move(now) : Seconds(SteadySeconds)) {
    Erase();
}

// Replaces all four spaces and ends a readout, but keeps the fault plan, version and request
// count. The crane's zero-second step comes last, as the fresh memory would wipe anything it wrote
// earlier.
void RecorderModel::Erase() {
    memory_ = RecorderMemory{};
    std::copy(kStoppedClock.begin(), kStoppedClock.end(), memory_.clock.begin());
    std::copy(kStoppedClock.begin(), kStoppedClock.end(), memory_.clock.begin() + 8);
    clockBase_.reset();
    readout_ = false;
    crane_.Advance(memory_, 0, DateTime{});
}

// Bytes past 8192 are ignored; a shorter file leaves the rest of the area as it was.
void RecorderModel::LoadSettings(const std::vector<std::uint8_t>& bytes) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), memory_.settings.size()), memory_.settings.begin());
}

namespace {
std::vector<std::uint8_t>& SpaceBytes(RecorderMemory& m, MemSpace space) {
    switch (space) {
        case MemSpace::Storage: return m.storage;
        case MemSpace::Settings: return m.settings;
        case MemSpace::Clock: return m.clock;
        default: return m.ram;
    }
}
}  // namespace

Exchange RecorderModel::Handle(const LinkFrame& request) {
    Exchange out;
    if (!IsSealed(request, RequestMarker)) return out;
    const Request r = ParseRequest(request);
    if (Meaning(r.command).op == Op::Unknown) return out;
    // Bad frames and unknown codes have returned by now, so they use up no request number; the
    // first good request is number 1.
    const auto fault = faults_.Strike(++requests_, r.command, r.address);
    // Silent, HangUp and NoReply all return before Execute, so a write hit by one of them changes
    // nothing.
    if (fault == FaultKind::Silent) return out;
    if (fault == FaultKind::HangUp) {
        out.hangUp = true;
        return out;
    }
    out.echo.assign(request.begin(), request.end());
    if (fault == FaultKind::NoReply) return out;
    LinkFrame reply{};
    // The copy is taken before Execute and put back after it. The reply is filled in between, so
    // it shows the new value although memory keeps the old one.
    const std::optional<RecorderMemory> kept =
        fault == FaultKind::Unstored ? std::optional(memory_) : std::nullopt;
    Execute(r, reply);
    if (kept) memory_ = *kept;
    SealFrame(reply, ReplyMarker);
    // Silent has returned above, so here it can stand for no fault and falls to the default.
    switch (fault.value_or(FaultKind::Silent)) {
        // Altered after sealing, since sealing again would make the frame consistent; 255 wraps to
        // 0.
        case FaultKind::BadChecksum: reply[10] = static_cast<std::uint8_t>(reply[10] + 1); break;
        case FaultKind::WrongMarker: SealFrame(reply, 0x5A); break;
        case FaultKind::ShortEcho: out.echo.pop_back(); break;
        case FaultKind::BadEcho: for (auto& b : out.echo) b ^= 0xA5; break;
        case FaultKind::LateReply: out.replyLate = true; break;
        default: break;
    }
    out.reply.assign(reply.begin(), reply.end());
    return out;
}

// A write goes on into ReadInto, so its reply carries the bytes as they stand after the write.
// Begin and End send back just their code, with zeros after it.
void RecorderModel::Execute(const Request& r, LinkFrame& reply) {
    reply[0] = r.command;
    const CodeMeaning m = Meaning(r.command);
    switch (m.op) {
        case Op::Begin: readout_ = true; return;
        case Op::End: readout_ = false; return;
        case Op::Version:
            // Low byte first: version 0x0103 goes out as 03 01.
            reply[1] = static_cast<std::uint8_t>(version_ & 0xFF);
            reply[2] = static_cast<std::uint8_t>(version_ >> 8);
            return;
        case Op::Read: break;
        default: WriteSpace(r); break;
    }
    ReadInto(r, reply);
}

void RecorderModel::ReadInto(const Request& r, LinkFrame& reply) {
    const MemSpace space = Meaning(r.command).space;
    // The clock bytes are not kept up to date as time passes, so they are refreshed before being
    // read.
    if (space == MemSpace::Clock) SyncClockBytes();
    const auto& bytes = SpaceBytes(memory_, space);
    // Always eight bytes, whatever was written, wrapping at the end: RAM address 1020 gives 1020
    // to 1023, then 0 to 3.
    for (int i = 0; i < 8; ++i) reply[1 + i] = bytes[(r.address + i) % bytes.size()];
}

void RecorderModel::WriteSpace(const Request& r) {
    const CodeMeaning m = Meaning(r.command);
    const int width = WriteWidth(m.op);
    // Writing part of a running clock keeps the rest of it running.
    if (m.space == MemSpace::Clock) SyncClockBytes();
    // Only the low `width` bytes count: a byte write of 0x1234 stores 0x34.
    PutLe(SpaceBytes(memory_, m.space), r.address, static_cast<std::uint32_t>(r.argument), width);
    // Must follow PutLe, because it takes the new time from the stored bytes.
    if (m.space == MemSpace::Clock) ClockWritten();
}

// Makes the first eight clock bytes the time as of this moment. If they decode to no time,
// clockBase_ is empty and the clock stands still.
void RecorderModel::ClockWritten() {
    ClockRecord record;
    std::copy_n(memory_.clock.begin(), 8, record.begin());
    clockBase_ = DecodeClockRecord(record);
    clockBaseAt_ = now_();
}

std::optional<DateTime> RecorderModel::RecorderTime() const {
    if (!clockBase_) return std::nullopt;
    // Worked out on demand from whole seconds passed: a base of 12:00:00 asked after 2.9 s gives
    // 12:00:02.
    return AddSeconds(*clockBase_, static_cast<long long>(std::floor(now_() - clockBaseAt_)));
}

void RecorderModel::SyncClockBytes() {
    const auto time = RecorderTime();
    // A stopped clock keeps its bytes as they were last written.
    if (!time) return;
    const ClockRecord record = EncodeClockRecord(*time);
    std::copy(record.begin(), record.end(), memory_.clock.begin());
}

// The clock bytes must be in memory before this call. The base moves on by `elapsed` while
// clockBaseAt_ stays at now, so no time counts twice; the moved time is then written back.
void RecorderModel::RestartClock(long long elapsed) {
    ClockWritten();
    if (!clockBase_) return;
    clockBase_ = AddSeconds(*clockBase_, elapsed);
    SyncClockBytes();
}

// Goes through the bytes instead of setting clockBase_ directly, so the running time and the
// stored record agree.
void RecorderModel::StartClock(const DateTime& time) {
    const ClockRecord record = EncodeClockRecord(time);
    std::copy(record.begin(), record.end(), memory_.clock.begin());
    ClockWritten();
}

void RecorderModel::Advance(double seconds) {
    // Time passing during a readout is lost to the crane, not made up later: PtyServer::StepCrane
    // moves its own mark on regardless.
    if (readout_) return;
    // With the clock stopped, the crane gets a default DateTime but still moves.
    crane_.Advance(memory_, seconds, RecorderTime().value_or(DateTime{}));
}

}  // namespace kbln::sim
