// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search for the recorder on COM1..COM16, logged line by line, and the
// same search taken a step at a time, for a recorder that went away.

#include <functional>
#include <string>

namespace kbln {

// The search window, as the search sees it. Texts are UTF-8.
struct SearchUi {
    std::function<void()> ShowSearchWindow;
    std::function<void(const std::string&)> AddSearchLine;
    std::function<void(int attempt)> ShowSearchAttempt;
    std::function<void()> Pump;  // dispatch pending window messages
};

constexpr int HighestSearchedPort = 16;

// On success the recorder's port stays open, the link is open and `port`
// holds its number; a search with a window holds the connected line on it
// for half a second first. On failure the link stays closed; the port last
// opened may stay open.
bool FindRecorder(const SearchUi& ui, int& port);

// Looks for a lost recorder again without freezing the program: the ports of
// FindRecorder in its order, each opened with the recorder's line, probed
// with the same read and asked for its version, which must be ExpectedVersion.
// Each Step does one short part of that; the caller waits PortSettleMs
// between two steps, in place of the pauses PortOpen would wait out itself.
// A port that fails is closed again at once; the search goes round and
// round until a recorder answers.
class RecorderSearch {
public:
    // True when the recorder answered: its port is open, the link is open and
    // no longer lost.
    bool Step();
    // The port the search is at, or the one found.
    int Port() const { return port_; }

private:
    enum class Stage { Open, ModemLines, Probe };
    void NextPort();

    Stage stage_ = Stage::Open;
    int port_ = 1;
};

}  // namespace kbln
