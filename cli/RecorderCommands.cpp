// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that talk to the recorder: find, read-settings,
// write-settings and dump.

#include <algorithm>
#include <cstdio>

#include "cli/Connection.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/CtlCommands.h"
#include "cli/SettingsArea.h"
#include "cli/SettingsCheck.h"
#include "cli/SettingsFileRead.h"
#include "cli/StandardStreams.h"
#include "link/COM_PORT.h"
#include "link/Commands.h"
#include "link/Discovery.h"
#include "link/Pribor_Fun.h"
#include "report/Json.h"
#include "settings/FileIo.h"
#include "settings/Layout.h"
#include "settings/SettingsFile.h"
#include "settings/StorageDump.h"
#include "settings/Transfers.h"

namespace kbln::ctl {

namespace {

const char* const StorageFailedText = "Ошибка чтения из накопителя !";

// A file that is not a settings file goes into a crane only when the engineer
// says so; the program's own rule (as far as it goes) then holds.
bool LoadSettingsToWrite(const std::string& path, bool force, std::vector<std::uint8_t>& bytes) {
    // A file that cannot be read is refused even with --force; ReadSettingsBytes has already said
    // why.
    if (!ReadSettingsBytes(path, bytes)) return false;
    // --force waives only the length test, so a file of any other length passes unchanged and the
    // caller must cut or complete it.
    if (IsSettingsFileLength(bytes.size()) || force) return true;
    PrintError(Format(Tr("{1} is not a settings file: it has {2}, a settings file {3} (up to {4}); --force writes it "
                         "all the same"),
                      path, LengthText(bytes.size()), SettingsAddr::FileBytes, SettingsImage::Size));
    return false;
}

// What a forced file left to the recorder, or left out itself.
void SayWhatWasKept(const std::string& path, std::size_t length) {
    if (IsSettingsFileLength(length)) return;
    if (IsLongerThanImage(length))
        PrintError(Format(Tr("warning: {1} has {2}: only its first {3} bytes were taken, the rest is ignored"), path,
                          LengthText(length), SettingsImage::Size));
    else
        PrintError(Format(Tr("warning: {1} has {2}: settings addresses {3} to {4} keep what the recorder held"), path,
                          LengthText(length), length, SettingsWrittenBytes - 1));
}

// Reads the area back into a second image and compares only the bytes that the write sends,
// addresses 0 to 4939. The image's tail up to its 4946 bytes never went out, so a difference there
// would say nothing about the write. Each differing address is printed before the count, and a
// failed read back counts as a failed check.
bool VerifyArea(const SettingsImage& written) {
    SettingsImage back;
    if (!ReadSettingsInto(back, Tr("verifying"))) return false;
    const auto differing = DifferingAddresses(written, back, SettingsWrittenBytes);
    for (const std::size_t a : differing)
        PrintError(Format(Tr("verify: settings address {1} holds {2}, written {3}"), a, HexByte(back.Bytes()[a]),
                          HexByte(written.Bytes()[a])));
    if (differing.empty()) return true;
    PrintError(Format(Tr("verify: {1} addresses differ"), differing.size()));
    return false;
}

}  // namespace

// The search log goes to stderr as the search goes on, for people; stdout
// holds the result alone, for a script to take.
int FindCommand(const Args& args) {
    SearchUi ui;
    ui.AddSearchLine = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    int port = 0;
    const bool found = FindRecorder(ui, port);
    PortClose();
    Link().LinkOpen = false;
    if (!found) {
        PrintError(NoLinkText);
        return ExitFailed;
    }
    const std::string name = "COM" + std::to_string(port);
    if (args.json) {
        JsonWriter json;
        json.BeginObject().Key("port").Number(std::to_string(port)).Key("port_name").String(name).EndObject();
        Print(json.Text() + "\n");
    } else {
        Print(name + "\n");
    }
    return ExitOk;
}

int ReadSettingsCommand(const Args& args) {
    RefuseStandardOutput(args.files[0]);
    const std::string path = WithKrnExtension(args.files[0]);
    // The file is made before the recorder is asked anything: a file that
    // cannot be written is found out before the long read, not after it.
    // Until it is complete or removed again, an interrupt waits.
    const InterruptsWait wait;
    AtomicFile file(path, Replacing::AsCpDoes);
    FileError error;
    if (!file.Open(error)) {
        PrintError(FileErrorText(error));
        return ExitFailed;
    }
    RecorderSession session;
    if (!session.Connect(args.port)) return ExitFailed;
    SettingsImage image;
    if (!ReadSettingsInto(image)) return ExitFailed;
    if (!file.Append(image.Bytes().data(), SettingsAddr::FileBytes, error) || !file.Commit(error)) {
        PrintError(FileErrorText(error));
        return ExitFailed;
    }
    // Saved all the same: the file is what the recorder holds.
    return TellIfWriteWasCutOff(image) ? ExitFailed : ExitOk;
}

int WriteSettingsCommand(const Args& args) {
    const std::string& word = args.files[0];
    const std::string path = IsStandardStream(word) ? word : WithKrnExtension(word);
    std::vector<std::uint8_t> bytes;
    if (!LoadSettingsToWrite(path, args.force, bytes)) return ExitFailed;
    const std::size_t length = bytes.size();
    bytes.resize(std::min<std::size_t>(length, SettingsImage::Size));
    RecorderSession session;
    if (!session.Connect(args.port)) return ExitFailed;
    SettingsImage image;
    if (!FillBeyondFile(image, bytes.size())) return ExitFailed;
    std::copy(bytes.begin(), bytes.end(), image.Bytes().begin());
    if (!WriteSettingsFrom(image)) return ExitFailed;
    SayWhatWasKept(path, length);
    if (args.verify && !VerifyArea(image)) return ExitFailed;
    return ExitOk;
}

int DumpCommand(const Args& args) {
    RefuseStandardOutput(args.files[0]);
    const std::string path = WithNkpExtension(args.files[0]);
    RecorderSession session;
    if (!session.Connect(args.port)) return ExitFailed;
    ReadoutOutcome outcome;
    {
        TransferProgress progress(Tr("reading the storage"));  // its bar is wiped before any message
        outcome = ReadStorageToFile(path, progress.Ui(), Replacing::AsCpDoes);
    }
    if (!outcome.ended) PrintError(Tr("the recorder did not take the end of the readout: it is still held in it"));
    switch (outcome.kind) {
        case ReadoutOutcome::Kind::Done: return outcome.ended ? ExitOk : ExitFailed;
        case ReadoutOutcome::Kind::ReadFailed:
            PrintError(std::string(StorageFailedText) + " " + std::to_string(outcome.failedAddress));
            if (InterruptRequested()) PrintError(Tr("interrupted"));
            // Every block below the failed address was read and written.
            PrintError(outcome.keptPartial
                           ? Format(Tr("{1} keeps the {2} bytes read before the failure"), path, outcome.failedAddress)
                           : Format(Tr("{1} is left as it was"), path));
            return ExitFailed;
        case ReadoutOutcome::Kind::FileFailed: PrintError(FileErrorText(outcome.fileError)); return ExitFailed;
        case ReadoutOutcome::Kind::Stopped: PrintError(Tr("interrupted")); return ExitFailed;
    }
    return ExitFailed;
}

}  // namespace kbln::ctl
