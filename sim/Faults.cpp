// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/Faults.h"

#include <charconv>
#include <utility>

namespace kbln::sim {

namespace {

// Turns a fault written as text into a Fault and decides, request by request, which planned fault
// strikes. Parsing looks the kind up in this table, then hands each comma-separated option to a
// helper that sets one filter. A plan keeps its faults in the order they were added, each with its
// own strike count, so the outcome for a request depends on the requests before it.
const std::pair<const char*, FaultKind> kKinds[] = {
    {"silent", FaultKind::Silent},         {"noreply", FaultKind::NoReply},
    {"checksum", FaultKind::BadChecksum},  {"marker", FaultKind::WrongMarker},
    {"short-echo", FaultKind::ShortEcho},  {"bad-echo", FaultKind::BadEcho},
    {"late", FaultKind::LateReply},        {"hangup", FaultKind::HangUp},
    {"unstored", FaultKind::Unstored},
};

// The whole text has to be digits: "12x" leaves ptr short of end, and a sign or a value beyond 64
// bits is refused by from_chars.
bool ParseNumber(const std::string& text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end && !text.empty();
}

bool ApplyOption(const std::string& option, Fault& fault, std::string& error) {
    const auto eq = option.find('=');
    const std::string key = option.substr(0, eq);
    std::uint64_t value = 0;
    if (eq == std::string::npos || !ParseNumber(option.substr(eq + 1), value)) {
        error = "bad fault option '" + option + "' (expected key=number)";
        return false;
    }
    // A known key with a value out of range falls through to the final else, so "code=32" gets the
    // message that lists the limits.
    if (key == "code" && value < 32) fault.code = static_cast<int>(value);
    else if (key == "addr" && value <= 0xFFFF) fault.address = static_cast<std::uint16_t>(value);
    else if (key == "after") fault.after = value;
    else if (key == "times") fault.times = value;
    else {
        error = "bad fault option '" + option + "' (keys: code<32, addr<65536, after, times)";
        return false;
    }
    return true;
}

}  // namespace

std::optional<Fault> ParseFault(const std::string& text, std::string& error) {
    const auto colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    Fault fault;
    bool known = false;
    for (const auto& [name, value] : kKinds)
        if (kind == name) {
            fault.kind = value;
            known = true;
        }
    if (!known) {
        error = "unknown fault '" + kind +
                "' (silent, noreply, checksum, marker, short-echo, bad-echo, late, hangup)";
        return std::nullopt;
    }
    if (colon == std::string::npos) return fault;
    std::string rest = text.substr(colon + 1);
    // The <= lets an empty option through to ApplyOption, which rejects it: "silent:" and
    // "silent:after=3," both fail instead of passing unnoticed.
    for (std::size_t start = 0; start <= rest.size();) {
        const auto comma = rest.find(',', start);
        const std::string option = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!ApplyOption(option, fault, error)) return std::nullopt;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fault;
}

// The first entry that matches wins, and later ones are not charged for that request. With after =
// 4 and times = 1, request 4 is skipped, 5 is struck, and 6 finds the count used up.
std::optional<FaultKind> FaultPlan::Strike(std::uint64_t serial, int code, std::uint16_t address) {
    for (auto& entry : faults_) {
        const Fault& f = entry.fault;
        if (serial <= f.after || entry.struck >= f.times) continue;
        if (f.code && *f.code != code) continue;
        if (f.address && *f.address != address) continue;
        // Counted after the filters, so a request with another code or address does not use up
        // `times`.
        ++entry.struck;
        return f.kind;
    }
    return std::nullopt;
}

}  // namespace kbln::sim
