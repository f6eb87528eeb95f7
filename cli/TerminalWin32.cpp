// SPDX-License-Identifier: GPL-3.0-or-later
#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <fcntl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "cli/Terminal.h"

namespace kbln::ctl {

namespace {

std::string Utf8(const wchar_t* word) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, word, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    if (length > 1) WideCharToMultiByte(CP_UTF8, 0, word, -1, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace

// The words as the system's UTF-16 command line has them: argv holds them in
// the user's code page, where a Cyrillic file name would not survive.
std::vector<std::string> ProgramWords(int, char**) {
    SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i) result.push_back(Utf8(words[i]));
    LocalFree(words);
    return result;
}

bool ErrorIsTerminal() { return ::_isatty(2) != 0; }

bool InputIsTerminal() { return ::_isatty(0) != 0; }

void TakeInputAsBytes() { ::_setmode(::_fileno(stdin), _O_BINARY); }

int ErrorTerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &console)) return 0;
    return console.srWindow.Right - console.srWindow.Left + 1;
}

// The C library turns Ctrl+C in the console into SIGINT; SIGTERM is raised by
// the program alone but is routed as on the other systems.
void RouteInterrupts(void (*handler)(int)) {
    for (const int signal : {SIGINT, SIGTERM})
        if (std::signal(signal, handler) == SIG_IGN) std::signal(signal, SIG_IGN);
}

// A Windows program ends with an exit code alone: the one a POSIX shell
// would show.
void EndBySignal(int signal) { std::_Exit(128 + signal); }

std::filesystem::path ProgramFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) return std::filesystem::path(name.substr(0, length)).parent_path();
        name.resize(name.size() * 2);  // a longer path than MAX_PATH was cut short
    }
}

// Most engineers set no variable on Windows: the interface's language tells.
std::string SystemLanguage() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? "ru" : "en"; }

}  // namespace kbln::ctl
