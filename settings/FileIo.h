#pragma once
// Whole-file reads and writes for the settings and dump files. A write goes to
// a temporary file beside the target and is renamed over it only when complete,
// so a failed write never destroys the file that was there.

#include <cstdint>
#include <string>
#include <vector>

namespace kbln {

enum class FileStatus { Ok, Missing, Failed };

// Reads at most `limit` bytes from the start of the file. Errors carry the
// system's own wording, after the path.
FileStatus ReadFilePrefix(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                          std::string& error);

// What replacing a file that is there already keeps of it.
enum class Replacing {
    Afresh,      // the new file gets the mode a new file gets
    AsCpDoes,    // keeps the old file's mode; a file that may not be written is refused
};

// A file being written under a temporary name until Commit.
class AtomicFile {
public:
    explicit AtomicFile(std::string path, Replacing replacing = Replacing::Afresh);
    ~AtomicFile();  // an uncommitted file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open(std::string& error);
    bool Append(const std::uint8_t* bytes, std::size_t count, std::string& error);
    // Flushes, closes and renames over the target.
    bool Commit(std::string& error);

private:
    bool Fail(const std::string& what, std::string& error);
    bool TakeOverMode(unsigned mode, std::string& error);
    std::string path_, temporary_;
    Replacing replacing_;
    int fd_ = -1;
};

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
                         Replacing replacing = Replacing::Afresh);

// Appends `extension` (".krn", ".nkp") unless the name holds it anywhere,
// letter case counting.
std::string WithExtension(const std::string& name, const std::string& extension);

}  // namespace kbln
