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
// that every later request fails without touching the dead port.
bool Transact(std::uint8_t command, std::uint16_t address, std::uint64_t argument);

}  // namespace kbln
