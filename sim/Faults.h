// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Faults the simulated recorder can be told to make, for exercising every
// error path of the program without hardware.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kbln::sim {

enum class FaultKind {
    Silent,       // no echo, no reply
    NoReply,      // the echo, then nothing
    BadChecksum,  // the reply's checksum is one off
    WrongMarker,  // the reply carries another marker (with a matching checksum)
    ShortEcho,    // only ten bytes of echo
    BadEcho,      // eleven echo bytes that differ from the request
    LateReply,    // the reply comes after the program has stopped waiting
    HangUp,       // the line goes away
    Unstored,     // answers as though it did it, but a write stores nothing (a worn memory cell)
};

// A fault applies to requests that match every filter that is set.
struct Fault {
    FaultKind kind = FaultKind::Silent;
    std::optional<int> code;                // only this command code
    std::optional<std::uint16_t> address;   // only this address
    std::uint64_t after = 0;                // only from request number after + 1 on
    std::uint64_t times = std::numeric_limits<std::uint64_t>::max();  // at most this often

    static Fault Always(FaultKind kind) {
        Fault f;
        f.kind = kind;
        return f;
    }
    // Strikes request number `serial` (counted from 1) and no other.
    static Fault OnRequest(FaultKind kind, std::uint64_t serial) {
        Fault f = Always(kind);
        f.after = serial - 1;
        f.times = 1;
        return f;
    }
    static Fault AtAddress(FaultKind kind, std::uint16_t address) {
        Fault f = Always(kind);
        f.address = address;
        return f;
    }
};

// Parses KIND[:key=value[,key=value]...], keys code, addr, after, times;
// kinds silent, noreply, checksum, marker, short-echo, bad-echo, late, hangup.
// Empty with `error` set when the text is not of that form.
std::optional<Fault> ParseFault(const std::string& text, std::string& error);

// The faults given, and how often each has struck.
class FaultPlan {
public:
    void Add(const Fault& fault) { faults_.push_back({fault, 0}); }
    void Clear() { faults_.clear(); }
    // The fault that strikes request number `serial` (counted from 1), if any.
    std::optional<FaultKind> Strike(std::uint64_t serial, int code, std::uint16_t address);

private:
    struct Entry {
        Fault fault;
        std::uint64_t struck;
    };
    std::vector<Entry> faults_;
};

}  // namespace kbln::sim
