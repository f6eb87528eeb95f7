#pragma once
// The few file calls in which the systems differ, under the whole-file reads
// and writes of FileIo. Paths are UTF-8 on every system. Each call returns
// what the system call does (a descriptor or -1, true on success) and leaves
// the reason in errno.

#include <string>

namespace kbln::filecalls {

// What FileIo asks of a path before it replaces a file there.
struct PathFacts {
    bool exists = false;
    bool folder = false;
    unsigned mode = 0;  // the permission bits
};
PathFacts Examine(const std::string& path);
// Whether this user may write the file at `path`.
bool MayWrite(const std::string& path);

// Opens for reading, bytes as they are, not inherited by child processes.
int OpenToRead(const std::string& path);
// Creates or empties a file for writing, rw-r--r-- where modes exist.
int CreateToWrite(const std::string& path);
// Gives the open file `fd` (named `path`) the permission bits `mode`.
bool GiveMode(int fd, const std::string& path, unsigned mode);
// Waits until the file's bytes are on the disk.
bool SyncToDisk(int fd);
// Renames `from` over `to`, replacing a file that is there.
bool MoveOver(const std::string& from, const std::string& to);
bool Remove(const std::string& path);

}  // namespace kbln::filecalls
