// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The way to the recorder for every command that talks to it: the search (or
// the port the engineer names), the probe and the version check.

#include <cstdint>
#include <optional>
#include <string>

namespace kbln::ctl {

// The texts the recorder's own program shows for a missing link.
extern const char* const NoLinkText;
extern const char* const UnstableLinkText;

// Closes the port when the command ends.
class RecorderSession {
public:
    RecorderSession() = default;
    ~RecorderSession();
    RecorderSession(const RecorderSession&) = delete;
    RecorderSession& operator=(const RecorderSession&) = delete;

    // Searches COM1..COM16, or opens COM `port` and probes it, then checks
    // the version; says on stderr what went wrong.
    bool Connect(std::optional<int> port);
};

// The version message, "Несоответствие версий ..." with both versions.
std::string VersionMismatchText(std::uint16_t recorderVersion);

}  // namespace kbln::ctl
