// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/Args.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/Terminal.h"
#include "settings/FileIo.h"

namespace kbln::ctl {

namespace {

// Resolves "-" to standard input and anything else to a file, both read up to a limit. This flag
// lasts for the whole run, because bytes taken from a pipe cannot be read again for a second "-".
bool gInputTaken = false;

// As far as `limit`: a longer input is told from a whole one by its length,
// and what lies beyond is left unread, as for a file.
bool ReadStandardInput(std::size_t limit, std::vector<std::uint8_t>& bytes) {
    if (gInputTaken) {
        PrintError(Tr("standard input is read once: only one of the files can be '-'"));
        return false;
    }
    // Set before the terminal test, so a second "-" gets the read-once message even when the first
    // was refused.
    gInputTaken = true;
    if (InputIsTerminal()) {
        PrintError(Tr("standard input is a terminal: give the file through a pipe or with '<'"));
        return false;
    }
    // Must precede the first read, as the mode does not change bytes already buffered.
    TakeInputAsBytes();
    bytes.resize(limit);
    // Cleared so that an older error is not reported; fread may fail without setting errno, and
    // EIO then stands in.
    errno = 0;
    const std::size_t read = std::fread(bytes.data(), 1, limit, stdin);
    // A short count without a stream error is simply the end of input, so empty input succeeds
    // with no bytes.
    bytes.resize(read);
    if (!std::ferror(stdin)) return true;
    PrintError(Format(Tr("standard input: {1}"), std::strerror(errno != 0 ? errno : EIO)));
    return false;
}

}  // namespace

bool IsStandardStream(const std::string& name) { return name == "-"; }

bool ReadInput(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    if (IsStandardStream(path)) return ReadStandardInput(limit, bytes);
    FileError error;
    switch (ReadFilePrefix(path, limit, bytes, error)) {
        case FileStatus::Ok: return true;
        case FileStatus::Missing: PrintError("Такого файла нет ! " + path); return false;
        case FileStatus::Failed: PrintError(FileErrorText(error)); return false;
    }
    return false;
}

void RefuseStandardOutput(const std::string& name) {
    if (IsStandardStream(name))
        throw UsageError(Tr("this command writes a file, not standard output: name a file in the place of '-'"));
}

}  // namespace kbln::ctl
