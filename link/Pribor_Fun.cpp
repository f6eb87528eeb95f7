// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Pribor_Fun.h"

#include <utility>

#include "link/COM_PORT.h"

namespace kbln {

namespace {

LinkState& Instance() {
    static LinkState state;
    return state;
}

// The link is lost: the port is closed at once, so that nothing waits on a
// dead line and its device is free for the adapter's return.
void GiveUp(LinkState& link) {
    PortClose();
    link.LinkOpen = false;
    link.UnansweredInARow = 0;
    if (!std::exchange(link.LinkLost, true) && link.LineLost) link.LineLost();
}

// A transaction that failed: when the port's device has gone, the link is
// lost. A search judges its own probes.
bool Failed(LinkState& link) {
    if (!link.SearchActive && PortHungUp()) GiveUp(link);
    return false;
}

// An answer keeps the link; a run of transactions without one loses it.
void NoteAnswer(LinkState& link, bool answered) {
    if (answered || link.SearchActive) {
        link.UnansweredInARow = 0;
        return;
    }
    if (link.LinkOpen && ++link.UnansweredInARow >= kUnansweredLinkLost) GiveUp(link);
}

// The request on the line, its echo and its reply.
bool Exchange(LinkState& link, std::uint8_t command, std::uint16_t address, std::uint64_t argument) {
    PortPurge();
    if (link.SearchActive && link.ShowSearchAttempt) link.ShowSearchAttempt(1);
    const LinkFrame request = BuildRequest(command, address, argument);
    if (!PortWrite(request.data(), request.size())) return Failed(link);
    // The recorder echoes the request first; the echo is not compared.
    LinkFrame echo{};
    if (!PortRead(echo.data(), echo.size())) return Failed(link);
    if (!PortRead(link.LastReply.data(), link.LastReply.size())) return Failed(link);
    return IsSealed(link.LastReply, ReplyMarker);
}

}  // namespace

LinkState& Link() { return Instance(); }
void ResetLink() { Instance() = LinkState{}; }

bool Transact(std::uint8_t command, std::uint16_t address, std::uint64_t argument) {
    LinkState& link = Link();
    if (!link.LinkOpen) return false;
    const bool answered = Exchange(link, command, address, argument);
    link.Identity.seen.Note(command, address, argument, answered, link.LastReply);
    NoteAnswer(link, answered);
    return answered;
}

}  // namespace kbln
