// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads and writes for the settings and dump files. A write goes to
// a temporary file beside the target and is renamed over it only when complete,
// so a failed write never destroys the file that was there. A device or FIFO
// at the target is written in place, as a shell's redirection does: renaming
// over it would put a file where the node was.

#include <cstdint>
#include <string>
#include <vector>

namespace kbln {

enum class FileStatus { Ok, Missing, Failed };

// Why a file could not be read or written: the number lets the windows word
// the reason in their own language; the text is the system's words.
struct FileError {
    // No system error: the path names what is not read or written as a file
    // (a FIFO or a device to read, a socket or a block device).
    static constexpr int NotRegularFile = -1;
    // Nothing to write into: not a regular file, nor a character device or FIFO.
    static constexpr int NotFileNorStream = -2;
    int number = 0;    // errno, NotRegularFile or NotFileNorStream
    std::string path;
    std::string text;  // "crane.krn: No space left on device", "f.krn is not a regular file"
};

// The system's error `number` (errno) on `path`: "crane.krn: Permission denied".
FileError SystemFileError(const std::string& path, int number);

// Reads at most `limit` bytes from the start of the file. Only a regular file
// is read: anything else is refused at once, without waiting for a FIFO's
// writer or a device's end.
FileStatus ReadFilePrefix(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                          FileError& error);
// The same, with the error's text alone.
FileStatus ReadFilePrefix(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                          std::string& error);

// What replacing a file that is there already keeps of it.
enum class Replacing {
    Afresh,      // the new file gets the mode a new file gets
    AsCpDoes,    // keeps the old file's mode; a file that may not be written is refused
};

// A file being written under a temporary name until Commit; a character
// device or FIFO at the path is written directly instead. A folder, a socket
// or a block device is refused.
class AtomicFile {
public:
    explicit AtomicFile(std::string path, Replacing replacing = Replacing::Afresh);
    ~AtomicFile();  // an uncommitted file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open(FileError& error);
    bool Append(const std::uint8_t* bytes, std::size_t count, FileError& error);
    // Flushes, closes and renames over the target (a device or FIFO is closed).
    bool Commit(FileError& error);

private:
    bool Fail(FileError& error);
    bool TakeOverMode(unsigned mode, FileError& error);
    std::string path_, temporary_;
    Replacing replacing_;
    bool inPlace_ = false;
    int fd_ = -1;
};

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, FileError& error,
                         Replacing replacing = Replacing::Afresh);
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
                         Replacing replacing = Replacing::Afresh);

// Appends `extension` (".krn", ".nkp") unless the name holds it anywhere,
// letter case counting.
std::string WithExtension(const std::string& name, const std::string& extension);

}  // namespace kbln
