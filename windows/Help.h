// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "?" → "Справка": the calibration guide installed with the program, an HTML
// page with its pictures, shown in the system's browser.

#include <QString>

namespace kbln {

// The guide of a program lying in programFolder: help/calibration.html beside
// it (a build, a copied folder, the Windows installation), else the installed
// one in the package's data folder, <prefix>/share/kbln04/help beside <prefix>/bin.
QString GuidePathFor(const QString& programFolder);
QString GuidePath();

// Shows the guide; without one (an installation that lacks it) says the help
// is not ready, as the program always said.
void ShowHelp(const QString& guide = GuidePath());

}  // namespace kbln
