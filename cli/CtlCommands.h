// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of kbln04ctl. Each returns the program's exit code.

#include "cli/Args.h"

namespace kbln::ctl {

int FindCommand(const Args& args);
int ReadSettingsCommand(const Args& args);
int WriteSettingsCommand(const Args& args);
int DumpCommand(const Args& args);

int ShowCommand(const Args& args);
int DiffCommand(const Args& args);

int LogCommand(const Args& args);
int StatsCommand(const Args& args);

int LiveCommand(const Args& args);

int CheckCommand(const Args& args);
void PrintCheckHelp();
int ReportCommand(const Args& args);
int ProtocolCommand(const Args& args);

}  // namespace kbln::ctl
