// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link state and the one exchange with the recorder that everything goes through.

#include <functional>

#include "link/LinkFrame.h"
#include "link/RecorderIdentity.h"

namespace kbln {

struct LinkState {
    bool LinkOpen = false;      // a port is open for the recorder; set by the search
    bool SearchActive = false;  // a search runs: each attempt is reported
    // The port of an established link hung up (the adapter was pulled, the far
    // end went away): the port has been given up and LinkOpen cleared, until a
    // search takes a recorder up again.
    bool LinkLost = false;
    // Transactions of the established link that got no valid answer, one after
    // the other: a run of them loses the link as a hang-up does.
    int UnansweredInARow = 0;
    // A storage readout was begun and the recorder has not taken its end yet
    // (the link broke meanwhile): it is ended when the recorder is taken up.
    bool ReadoutOpen = false;
    LinkFrame LastReply{};      // the reply of the last transaction
    // The search window's attempt indicator.
    std::function<void(int attempt)> ShowSearchAttempt;
    // Told once, when the link is lost; it may be called from inside any
    // transaction, so it only takes note.
    std::function<void()> LineLost;
    // Which recorder is attached, and what it is known to hold; every
    // transaction is noted in it.
    RecorderIdentity Identity;
};

LinkState& Link();
// Starts the link state afresh (no link, no search), for tests.
void ResetLink();

// Sends one request and takes its echo and its reply; one attempt, no retry.
// True when a reply with the right marker and checksum arrived: it is then in
// Link().LastReply. A port that hung up meanwhile loses the link at once, so
// that every later request fails without touching the dead port; so do
// kUnansweredLinkLost transactions in a row without a valid answer.
bool Transact(std::uint8_t command, std::uint16_t address, std::uint64_t argument);

// A recorder that stops answering while its port stays open (frozen, or its
// cable cut behind an adapter that keeps its power) is lost after about a
// second without an answer: five requests that each waited out the time limit
// of their echo (222 ms at 38400 baud). A reply spoilt on the line counts as
// none; a single one, or a few, leave the link as it is.
constexpr int kUnansweredLinkLost = 5;

}  // namespace kbln
