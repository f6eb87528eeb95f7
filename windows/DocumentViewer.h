// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A document (the guide, a report page) shown in the system's viewer for it.
// Where the desktop's opener is a program of its own (xdg-open on Linux and
// the BSDs), it is started here and watched: it may start a browser that
// gives up at once (chromium run as root), while the system's call would
// only say that the opener started.

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace kbln {

struct ViewerOpener {
    QString program;  // run with the document's path
    // An opener that fails within this time has shown nothing; one that
    // fails later has shown the document, and its viewer then ended badly.
    std::chrono::milliseconds givingUp;
};

// xdg-open where the system has it; nothing on Windows and macOS, whose
// system call tells at once whether a viewer opened.
std::optional<ViewerOpener> DesktopOpener();

// Starts `opener` on `path`: false when it cannot be started; `gaveUp` is
// called from the event loop when it ends in failure within its time.
bool OpenInViewer(const QString& path, const std::function<void()>& gaveUp, const ViewerOpener& opener);

// With the desktop's opener, else with the system's call (QDesktopServices).
bool OpenInViewer(const QString& path, const std::function<void()>& gaveUp);

}  // namespace kbln
