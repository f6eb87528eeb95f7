// The commands that talk to the recorder: find, read-settings,
// write-settings and dump.

#include <cstdio>
#include <filesystem>

#include "cli/Connection.h"
#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/SettingsArea.h"
#include "cli/SettingsCheck.h"
#include "link/COM_PORT.h"
#include "link/Commands.h"
#include "link/Discovery.h"
#include "link/Pribor_Fun.h"
#include "settings/Layout.h"
#include "settings/SettingsFile.h"
#include "settings/StorageDump.h"
#include "settings/Transfers.h"

namespace kbln::ctl {

namespace {

const char* const StorageFailedText = "Ошибка чтения из накопителя !";
const char* const NoSuchFileText = "Такого файла нет !";

// A file that could never be saved is found out before the long read.
bool FolderExists(const std::string& path) {
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
    PrintError(path + ": No such file or directory");
    return false;
}

bool LoadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::string error;
    switch (ReadFilePrefix(path, SettingsImage::Size, bytes, error)) {
        case FileStatus::Ok: return true;
        case FileStatus::Missing: PrintError(std::string(NoSuchFileText) + " " + path); return false;
        case FileStatus::Failed: PrintError(error); return false;
    }
    return false;
}

bool VerifyArea(const SettingsImage& written) {
    SettingsImage back;
    if (!ReadSettingsInto(back, "verifying")) return false;
    const auto differing = DifferingAddresses(written, back, SettingsWrittenBytes);
    for (const std::size_t a : differing)
        PrintError("verify: settings address " + std::to_string(a) + " holds " +
                   HexByte(back.Bytes()[a]) + ", written " + HexByte(written.Bytes()[a]));
    if (differing.empty()) return true;
    PrintError("verify: " + std::to_string(differing.size()) + " addresses differ");
    return false;
}

}  // namespace

int FindCommand(const Args&) {
    SearchUi ui;
    ui.AddSearchLine = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    int port = 0;
    const bool found = FindRecorder(ui, port);
    PortClose();
    Link().LinkOpen = false;
    if (!found) {
        PrintError(NoLinkText);
        return ExitFailed;
    }
    std::printf("COM%d\n", port);
    return ExitOk;
}

int ReadSettingsCommand(const Args& args) {
    const std::string path = WithKrnExtension(args.files[0]);
    if (!FolderExists(path)) return ExitFailed;
    RecorderSession session;
    if (!session.Connect(args.port)) return ExitFailed;
    SettingsImage image;
    if (!ReadSettingsInto(image)) return ExitFailed;
    std::string error;
    if (!SaveSettingsFile(path, image, {}, error)) {
        PrintError(error);
        return ExitFailed;
    }
    return ExitOk;
}

int WriteSettingsCommand(const Args& args) {
    const std::string path = WithKrnExtension(args.files[0]);
    std::vector<std::uint8_t> bytes;
    if (!LoadFile(path, bytes)) return ExitFailed;
    RecorderSession session;
    if (!session.Connect(args.port)) return ExitFailed;
    SettingsImage image;
    if (!FillBeyondFile(image, bytes.size())) return ExitFailed;
    std::copy(bytes.begin(), bytes.end(), image.Bytes().begin());
    if (!WriteSettingsFrom(image)) return ExitFailed;
    if (args.verify && !VerifyArea(image)) return ExitFailed;
    return ExitOk;
}

int DumpCommand(const Args& args) {
    const std::string path = WithNkpExtension(args.files[0]);
    RecorderSession session;
    if (!session.Connect(args.port)) return ExitFailed;
    ReadoutOutcome outcome;
    {
        TransferProgress progress("reading the storage");  // its bar is wiped before any message
        outcome = ReadStorageToFile(path, progress.Ui());
    }
    switch (outcome.kind) {
        case ReadoutOutcome::Kind::Done: return ExitOk;
        case ReadoutOutcome::Kind::ReadFailed:
            PrintError(StorageFailedText + std::to_string(outcome.failedAddress));
            if (InterruptRequested()) PrintError("interrupted");
            return ExitFailed;
        case ReadoutOutcome::Kind::FileFailed: PrintError(outcome.fileError); return ExitFailed;
        case ReadoutOutcome::Kind::Stopped: PrintError("interrupted"); return ExitFailed;
    }
    return ExitFailed;
}

}  // namespace kbln::ctl
