// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "?" → "Справка": the calibration guide installed with the program, an HTML
// page with its pictures, shown in the system's browser.

#include <QString>

namespace kbln {

// The guide help/calibration.html that comes with a program lying in
// programFolder (see InstalledFilePathFor).
QString GuidePathFor(const QString& programFolder);
QString GuidePath();

// Shows the guide; without one (an installation that lacks it) says the help
// is not ready, as the program always said. When no browser shows it, at
// once or soon after, a box says where the guide lies.
void ShowHelp(const QString& guide = GuidePath());

}  // namespace kbln
