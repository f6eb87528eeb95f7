// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Connection.h"

#include <cstdint>
#include <string>

#include "cli/Console.h"
#include "cli/Messages.h"
#include "link/COM_PORT.h"
#include "link/Commands.h"
#include "link/Discovery.h"
#include "link/Pribor_Fun.h"

namespace kbln::ctl {

const char* const NoLinkText = "Не удается установить связь с регистратором ! Проверьте правильность соединений !";
const char* const UnstableLinkText = "Линия связи неустойчива ! Проверьте правильность монтажа !";

namespace {

// The search's own probe on one named port: the recorder's eight RAM bytes at
// 0. The engineer named the port, so a failure names it too, and says why.
bool ProbePort(int port) {
    const std::string com = "COM" + std::to_string(port);
    if (!PortOpen(port, 38400, true, false)) {
        const SerialPort& serial = CurrentSerialPort();
        const std::string reason = serial.OpenFailureReason();
        PrintError(reason.empty() ? Format(Tr("{1} cannot be opened"), com)
                                  : Format(Tr("{1} cannot be opened: {2}"), com, reason));
        const OpenFailure failure = serial.LastOpenFailure();
        if (failure.trouble == OpenTrouble::NoAccess)
            PrintError(Format(Tr("no access to {1}: membership of the dialout group is needed"), failure.device));
        if (failure.trouble == OpenTrouble::Busy)
            PrintError(Format(Tr("{1} is held by another program"), failure.device));
        return false;
    }
    Link().LinkOpen = true;
    if (Transact(0, 0, 0)) return true;
    Link().LinkOpen = false;
    PrintError(Format(Tr("{1} is open, but no recorder answers on it"), com));
    return false;
}

// Between two of its steps the search gives way to an interrupt that waits
// (read-settings holds its new file meanwhile).
bool Search() {
    SearchUi quiet;
    quiet.AddSearchLine = [](const std::string&) {
        if (InterruptRequested()) throw Interrupted();
    };
    int found = 0;
    return FindRecorder(quiet, found);
}

}  // namespace

std::string VersionMismatchText(std::uint16_t recorderVersion) {
    return "Несоответствие версий юстировочной программы: " + FormatVersion(ExpectedVersion) + " и регистратора: " +
           FormatVersion(recorderVersion) + " !";
}

RecorderSession::~RecorderSession() {
    PortClose();
    Link().LinkOpen = false;
}

bool RecorderSession::Connect(std::optional<int> port) {
    if (!(port ? ProbePort(*port) : Search())) {
        PrintError(NoLinkText);
        return false;
    }
    std::uint16_t version = 0;
    if (!ReadVersion(version)) {
        // The recorder answered the probe but not this: the line is not to be trusted.
        PrintError(UnstableLinkText);
        return false;
    }
    if (version != ExpectedVersion) {
        PrintError(VersionMismatchText(version));
        return false;
    }
    return true;
}

}  // namespace kbln::ctl
