// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Discovery.h"

#include "link/COM_PORT.h"
#include "link/Commands.h"
#include "link/Pribor_Fun.h"

namespace kbln {

namespace {

constexpr int kSearchBaud = 38400;
constexpr bool kDtr = true, kRts = false;
constexpr int kConnectedLineShownMs = 500;

void Say(const SearchUi& ui, const std::string& line) {
    if (ui.AddSearchLine) ui.AddSearchLine(line);
}

// The probe, a read of eight RAM bytes, with the link open for it; the link
// stays open only when it answered.
bool Probe() {
    Link().LinkOpen = true;
    if (Transact(Cmd::ReadRam, 0, 0)) return true;
    Link().LinkOpen = false;
    return false;
}

// One port: open it, probe it, log each step.
bool ProbePort(int n, const SearchUi& ui) {
    const std::string com = "COM" + std::to_string(n);
    PortClose();
    Say(ui, "Проверка наличия " + com);
    if (!PortOpen(n, kSearchBaud, kDtr, kRts)) {
        Say(ui, " " + com + " недоступен");
        // Say why when the system knows, such as a missing dialout membership.
        if (const std::string hint = CurrentSerialPort().OpenFailureHint(); !hint.empty()) Say(ui, hint);
        return false;
    }
    Say(ui, " " + com + " открыт");
    Say(ui, "  Поиск прибора на " + com);
    if (Probe()) return true;
    Say(ui, "   Прибор на " + com + " не обнаружен");
    return false;
}

bool AnswersWithTheExpectedVersion() {
    std::uint16_t version = 0;
    return Probe() && ReadVersion(version) && version == ExpectedVersion;
}

}  // namespace

bool FindRecorder(const SearchUi& ui, int& port) {
    LinkState& link = Link();
    if (ui.ShowSearchWindow) ui.ShowSearchWindow();
    link.ShowSearchAttempt = ui.ShowSearchAttempt;
    link.SearchActive = true;
    if (const std::string notice = CurrentSerialPort().SearchNotice(); !notice.empty()) Say(ui, notice);
    int found = 0;
    for (int n = 1; n <= HighestSearchedPort && found == 0; ++n)
        if (ProbePort(n, ui)) found = n;
    link.SearchActive = false;
    if (found == 0) return false;
    if (ui.ShowSearchAttempt) ui.ShowSearchAttempt(0);
    Say(ui, "   ПРИБОР ПОДКЛЮЧЕН К COM" + std::to_string(found));
    if (ui.Pump) ui.Pump();
    // The engineer gets a moment to read the connected line before the search
    // window closes. A search without a window (the command line, which leaves
    // its lines where it printed them, or prints none) has nothing to hold.
    if (ui.ShowSearchWindow) DelayMs(kConnectedLineShownMs);
    port = found;
    return true;
}

bool RecorderSearch::Step() {
    switch (stage_) {
        case Stage::Open:
            PortClose();
            if (PortOpenUnsettled(port_, kSearchBaud))
                stage_ = Stage::ModemLines;
            else
                NextPort();
            return false;
        case Stage::ModemLines:
            PortSetModemLines(kDtr, kRts);
            stage_ = Stage::Probe;
            return false;
        case Stage::Probe:
            if (AnswersWithTheExpectedVersion()) {
                Link().LinkLost = false;
                stage_ = Stage::Open;
                // Every readout the recorder was sent the beginning of is ended.
                if (Link().ReadoutOpen) EndStorageReadout();
                return true;
            }
            Link().LinkOpen = false;
            PortClose();
            NextPort();
            return false;
    }
    return false;
}

void RecorderSearch::NextPort() {
    stage_ = Stage::Open;
    port_ = port_ % HighestSearchedPort + 1;
}

}  // namespace kbln
