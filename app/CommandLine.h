// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windowed program's few words: --help and --version print and end it
// before any window opens; it keeps no other command line.

#include <optional>

namespace kbln::app {

// The exit code when `argv` asks for the usage or the version (printed on
// stdout), else nothing and the program goes on.
std::optional<int> AnswerBeforeWindows(int argc, char** argv);

// Refuses, before Qt is started, a word that neither the program nor Qt
// takes: Qt would open the display first, and without one it aborts. The
// exit code 2 with the usage on stderr, or nothing when every word is Qt's.
std::optional<int> RefuseUnknownWords(int argc, char** argv);

// Refuses what is left of the command line once Qt has taken its own
// options (-platform, -style): the exit code 2 with the usage on stderr, or
// nothing when no word is left. An option that Qt's platform of this run
// does not take (-display under -platform offscreen) is left, and refused here.
std::optional<int> RefuseOtherWords(int argc, char** argv);

}  // namespace kbln::app
