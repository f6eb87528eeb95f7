// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What kbln04ctl asks of the terminal, of the system's interrupts and of the
// place and language it runs in, in the calls of each system.

#include <filesystem>
#include <string>
#include <vector>

namespace kbln::ctl {

// The words after the program's name, in UTF-8 as the rest of the program
// takes them, and a console that shows UTF-8 text.
std::vector<std::string> ProgramWords(int argc, char** argv);

// Whether standard error is a terminal, where the progress bar is drawn.
bool ErrorIsTerminal();
// Whether standard input is a terminal, where nobody types a file's bytes.
bool InputIsTerminal();
// Standard input as the bytes it holds: Windows' C library would take it as
// text, ending it at a Ctrl+Z and making CR LF a line feed.
void TakeInputAsBytes();
// The width of the terminal on standard error; 0 when it cannot be told.
int ErrorTerminalColumns();
// Ctrl+C and a request to end the program call `handler` with the signal's
// number instead; one that was ignored when the program started (a job put
// in the background by a script) stays ignored.
void RouteInterrupts(void (*handler)(int));
// Ends the program at once as `signal` ends it by itself, so that whoever
// started it learns that it was interrupted (a shell says 128 + signal: 130
// for Ctrl+C, 143 for SIGTERM); where the system has no such end, with the
// exit code 128 + signal. Safe in a signal handler.
[[noreturn]] void EndBySignal(int signal);

// The folder of the running program, where its catalogues are found from;
// empty when the system does not tell it.
std::filesystem::path ProgramFolder();
// The language of the user's interface where the system keeps one beside the
// environment (Windows): "ru" or "en"; empty elsewhere.
std::string SystemLanguage();

}  // namespace kbln::ctl
