#pragma once
// The search for the recorder on COM1..COM16, logged line by line.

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
// holds its number. On failure the link stays closed; the port last opened
// may stay open.
bool FindRecorder(const SearchUi& ui, int& port);

}  // namespace kbln
