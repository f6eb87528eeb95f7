// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "cli/Terminal.h"

namespace kbln::ctl {

std::vector<std::string> ProgramWords(int argc, char** argv) { return {argv + 1, argv + argc}; }

bool ErrorIsTerminal() { return ::isatty(2) == 1; }

bool InputIsTerminal() { return ::isatty(0) == 1; }

// POSIX reads every stream as bytes.
void TakeInputAsBytes() {}

int ErrorTerminalColumns() {
    winsize size{};
    return ::ioctl(2, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// Without SA_RESTART, so that a wait in progress ends at once.
void RouteInterrupts(void (*handler)(int)) {
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction before{};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler == SIG_IGN) continue;
        struct sigaction action{};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

// The signal's own action, unblocked: within its handler it comes at once.
void EndBySignal(int signal) {
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::kill(::getpid(), signal);
    ::_exit(128 + signal);
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// The environment's locale is the language of a POSIX session.
std::string SystemLanguage() { return {}; }

}  // namespace kbln::ctl
