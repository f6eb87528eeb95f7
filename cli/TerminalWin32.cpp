#include <io.h>
#include <windows.h>

#include <csignal>

#include "cli/Terminal.h"

namespace kbln::ctl {

bool ErrorIsTerminal() { return ::_isatty(2) != 0; }

int ErrorTerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &console)) return 0;
    return console.srWindow.Right - console.srWindow.Left + 1;
}

// The C library turns Ctrl+C in the console into SIGINT; SIGTERM is raised by
// the program alone but is routed as on the other systems.
void RouteInterrupts(void (*handler)(int)) {
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

}  // namespace kbln::ctl
