// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few file calls in which the systems differ, under the whole-file reads
// and writes of FileIo. Paths are UTF-8 on every system. Each call returns
// what the system call does (a descriptor or -1, true on success) and leaves
// the reason in errno.

#include <chrono>
#include <string>
#include <vector>

namespace kbln::filecalls {

// What a path names, as far as reading and writing a whole file cares.
enum class PathKind {
    None,     // nothing that can be examined: missing, or the folder may not be searched
    Regular,  // a file: replaced by renaming a complete new one over it
    Folder,
    Stream,   // a character device or a FIFO: read or written in place, never replaced
    Other,    // a socket, a block device: neither read nor written
};

// What FileIo asks of a path before it reads or replaces a file there.
struct PathFacts {
    PathKind kind = PathKind::None;
    unsigned mode = 0;  // the permission bits
    bool Exists() const { return kind != PathKind::None; }
};
PathFacts Examine(const std::string& path);
// What the open file `fd` is.
PathKind KindOf(int fd);
// Whether this user may write the file at `path`.
bool MayWrite(const std::string& path);

// Opens for reading, bytes as they are, not inherited by child processes, and
// without waiting for a writer when `path` is a FIFO.
int OpenToRead(const std::string& path);
// Creates a new file for writing, rw-r--r-- where modes exist. Anything at
// `path` already, a symbolic link among them, fails the call (EEXIST) and is
// neither followed nor opened.
int CreateNew(const std::string& path);
// Opens a device or FIFO that is there for writing into it, as a shell's
// redirection does; a FIFO waits for its reader kReaderWait at most.
constexpr std::chrono::milliseconds kReaderWait{2000};
int OpenInPlace(const std::string& path);
// Gives the open file `fd` (named `path`) the permission bits `mode`.
bool GiveMode(int fd, const std::string& path, unsigned mode);
// Waits until the file's bytes are on the disk.
bool SyncToDisk(int fd);
// Renames `from` over `to`, replacing a file that is there.
bool MoveOver(const std::string& from, const std::string& to);
bool Remove(const std::string& path);
// Makes a new folder, rwxr-xr-x where modes exist; one there already fails (EEXIST).
bool MakeFolder(const std::string& path);
// The names of what a folder holds, "." and ".." left out, in no particular
// order; false when it cannot be read.
bool FolderNames(const std::string& folder, std::vector<std::string>& names);

}  // namespace kbln::filecalls
