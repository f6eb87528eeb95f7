// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl: the command-line companion of the КБ-ЛН-04 service tool.

#include "cli/CommandLine.h"
#include "cli/Messages.h"
#include "cli/Terminal.h"

int main(int argc, char** argv) {
    kbln::ctl::ChooseMessageLanguage();
    return kbln::ctl::RunCommandLine(kbln::ctl::ProgramWords(argc, argv));
}
