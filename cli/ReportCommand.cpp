// report: the calibration report of a settings file, and of a storage dump
// when one is given, as one HTML page.

#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/CtlCommands.h"
#include "cli/DumpFile.h"
#include "cli/SettingsFileRead.h"
#include "report/ReportPage.h"
#include "settings/FileIo.h"

namespace kbln::ctl {

namespace {

bool WritePage(const std::optional<std::string>& output, const std::string& page) {
    if (!output) {
        Print(page);  // whether it arrived is told at the end, as for every command
        return true;
    }
    FileError error;
    if (WriteFileAtomically(*output, {page.begin(), page.end()}, error, Replacing::AsCpDoes)) return true;
    PrintError(FileErrorText(error));
    return false;
}

}  // namespace

int ReportCommand(const Args& args) {
    report::ReportInput input;
    input.settingsName = args.files[0];
    std::vector<std::uint8_t> bytes;
    if (!ReadSettingsBytes(input.settingsName, bytes)) return ExitFailed;
    input.settings = ImageOf(bytes);
    input.settingsLength = bytes.size();
    if (args.dump) {
        input.dumpName = *args.dump;
        if (!LoadDump(*args.dump, input.dump)) return ExitFailed;
    }
    input.howToAddADump = "укажите дамп накопителя (--dump)";
    input.made = PcNow();
    return WritePage(args.output, report::ReportPage(input)) ? ExitOk : ExitFailed;
}

}  // namespace kbln::ctl
