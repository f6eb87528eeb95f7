// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WriteJournal.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "settings/FileIo.h"
#include "settings/Transfers.h"

namespace kbln {

namespace fs = std::filesystem;

namespace {

// Keeps a copy of the settings bytes under way in one file on this computer and compares a later
// read with it. NoteWriteBegun stores the bytes, NoteWriteEnded removes them, and WriteCutOffAt
// finds where a read departs from a note that is still there. All of them work out the path anew
// from the environment, so they meet only while it stays the same.
std::optional<fs::path> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so StateFolder goes on to its next choice.
    if (!value || !*value) return std::nullopt;
    return fs::path(value);
}

fs::path StateFolder() {
    if (auto own = FromEnvironment("KBLN04_STATE_DIR")) return *own;
#ifdef _WIN32
    if (auto local = FromEnvironment("LOCALAPPDATA")) return *local / "kbln04";
#else
    if (auto state = FromEnvironment("XDG_STATE_HOME")) return *state / "kbln04";
    if (auto home = FromEnvironment("HOME")) return *home / ".local" / "state" / "kbln04";
#endif
    return fs::temp_directory_path() / "kbln04";
}

// The bytes of a write under way, or nothing.
std::optional<std::vector<std::uint8_t>> NotedWrite() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (ReadFilePrefix(WriteJournalPath().string(), SettingsWrittenBytes, bytes, error) != FileStatus::Ok)
        return std::nullopt;
    // A note of any other length counts as none.
    if (bytes.size() != SettingsWrittenBytes) return std::nullopt;
    return bytes;
}

}  // namespace

fs::path WriteJournalPath() { return StateFolder() / "settings-write-under-way"; }

bool NoteWriteBegun(const SettingsImage& image) {
    std::error_code ignored;
    // A failure here is not reported by itself: the result rests on the file write below.
    fs::create_directories(StateFolder(), ignored);
    const auto& b = image.Bytes();
    const std::vector<std::uint8_t> written(b.begin(), b.begin() + SettingsWrittenBytes);
    std::string error;
    return WriteFileAtomically(WriteJournalPath().string(), written, error);
}

void NoteWriteEnded() {
    std::error_code ignored;
    fs::remove(WriteJournalPath(), ignored);
}

std::optional<std::size_t> WriteCutOffAt(const SettingsImage& read, std::size_t length) {
    const auto noted = NotedWrite();
    if (!noted) return std::nullopt;
    const std::size_t compared = std::min(length, noted->size());
    const auto end = noted->begin() + static_cast<std::ptrdiff_t>(compared);
    const auto differs = std::mismatch(noted->begin(), end, read.Bytes().begin()).first;
    if (differs == end) {
        // Only a read of all the write covered shows that it came through.
        if (compared == noted->size()) NoteWriteEnded();
        return std::nullopt;
    }
    // The write goes in double words: the first one that differs is where it stopped.
    const std::size_t at = static_cast<std::size_t>(differs - noted->begin()) / 4 * 4;
    // A difference within bytes 0 to 3 leaves no whole double word in common.
    if (at == 0) return std::nullopt;
    return at;
}

}  // namespace kbln
