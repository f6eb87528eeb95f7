// SPDX-License-Identifier: GPL-3.0-or-later
// The pages to hand over: report, the calibration report of a settings file
// (and of a storage dump when one is given), and protocol, the calibration
// protocol of a session of the crane's archive.

#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/CtlCommands.h"
#include "cli/DumpFile.h"
#include "cli/SettingsFileRead.h"
#include "cli/StandardStreams.h"
#include "report/Protocol.h"
#include "report/ReportPage.h"
#include "settings/FileIo.h"

namespace kbln::ctl {

namespace {

// To stdout without -o, and with "-o -".
bool WritePage(const std::optional<std::string>& output, const std::string& page) {
    if (!output || IsStandardStream(*output)) {
        Print(page);  // whether it arrived is told at the end, as for every command
        return true;
    }
    FileError error;
    const InterruptsWait wait;  // the page is renamed into place whole, or its temporary file removed
    if (WriteFileAtomically(*output, {page.begin(), page.end()}, error, Replacing::AsCpDoes)) return true;
    PrintError(FileErrorText(error));
    return false;
}

// The page is Russian whatever the run's language, and names what it was made of.
std::string NameOnThePage(const std::string& file) { return IsStandardStream(file) ? "стандартный ввод" : file; }

std::string SessionFileErrorText(const report::SessionFileError& error) {
    switch (error.kind) {
        case report::SessionFileError::Kind::Missing:
            return Format(Tr("no session file {1}: not a session folder of the crane's archive"), error.path);
        case report::SessionFileError::Kind::Unreadable: return FileErrorText(error.system);
        case report::SessionFileError::Kind::Malformed:
            return Format(Tr("{1} cannot be read as a session file: {2}"), error.path, error.detail);
    }
    return error.path;
}

}  // namespace

int ReportCommand(const Args& args) {
    report::ReportInput input;
    input.settingsName = NameOnThePage(args.files[0]);
    std::vector<std::uint8_t> bytes;
    if (!ReadSettingsBytes(args.files[0], bytes)) return ExitFailed;
    input.settings = ImageOf(bytes);
    input.settingsLength = bytes.size();
    if (args.dump) {
        input.dumpName = NameOnThePage(*args.dump);
        if (!LoadDump(*args.dump, input.dump)) return ExitFailed;
    }
    input.howToAddADump = "укажите дамп накопителя (--dump)";
    input.made = PcNow();
    return WritePage(args.output, report::ReportPage(input)) ? ExitOk : ExitFailed;
}

int ProtocolCommand(const Args& args) {
    report::SessionFileError error;
    const auto page = report::MakeProtocol(args.files[0], PcNow(), error);
    if (!page) {
        PrintError(SessionFileErrorText(error));
        return ExitFailed;
    }
    return WritePage(args.output, *page) ? ExitOk : ExitFailed;
}

}  // namespace kbln::ctl
