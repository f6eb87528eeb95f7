#include "link/Discovery.h"

#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"

namespace kbln {

namespace {

void Say(const SearchUi& ui, const std::string& line) {
    if (ui.AddSearchLine) ui.AddSearchLine(line);
}

// One port: open it, probe it with a read of eight RAM bytes, log each step.
bool ProbePort(int n, const SearchUi& ui) {
    const std::string com = "COM" + std::to_string(n);
    PortClose();
    Say(ui, "Проверка наличия " + com);
    if (!PortOpen(n, 38400, true, false)) {
        Say(ui, " " + com + " недоступен");
        // Say why when the system knows, such as a missing dialout membership.
        if (const std::string hint = CurrentSerialPort().OpenFailureHint(); !hint.empty()) Say(ui, hint);
        return false;
    }
    Say(ui, " " + com + " открыт");
    Link().LinkOpen = true;
    Say(ui, "  Поиск прибора на " + com);
    if (Transact(0, 0, 0)) return true;
    Say(ui, "   Прибор на " + com + " не обнаружен");
    Link().LinkOpen = false;
    return false;
}

}  // namespace

bool FindRecorder(const SearchUi& ui, int& port) {
    LinkState& link = Link();
    if (ui.ShowSearchWindow) ui.ShowSearchWindow();
    link.ShowSearchAttempt = ui.ShowSearchAttempt;
    link.SearchActive = true;
    int found = 0;
    for (int n = 1; n <= HighestSearchedPort && found == 0; ++n)
        if (ProbePort(n, ui)) found = n;
    link.SearchActive = false;
    if (found == 0) return false;
    if (ui.ShowSearchAttempt) ui.ShowSearchAttempt(0);
    Say(ui, "   ПРИБОР ПОДКЛЮЧЕН К COM" + std::to_string(found));
    if (ui.Pump) ui.Pump();
    DelayMs(500);
    port = found;
    return true;
}

}  // namespace kbln
