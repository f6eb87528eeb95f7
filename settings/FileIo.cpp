// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FileIo.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "settings/FileCalls.h"

namespace kbln {

namespace {

using filecalls::PathKind;

FileError SystemError(const std::string& path, int number = errno) { return SystemFileError(path, number); }

FileError Refused(const std::string& path, int number, const std::string& why) {
    return {number, path, path + " " + why};
}

// True, with the error, for what is not read as a file: a FIFO would wait for
// its writer, a device might never end. A folder has the system's words on
// every system (POSIX opens one but cannot read it, Windows does not open it).
bool RefusedToRead(PathKind kind, const std::string& path, FileError& error) {
    switch (kind) {
        case PathKind::Folder: error = SystemError(path, EISDIR); return true;
        case PathKind::Stream:
        case PathKind::Other: error = Refused(path, FileError::NotRegularFile, "is not a regular file"); return true;
        case PathKind::None:
        case PathKind::Regular: return false;
    }
    return false;
}

// Reads up to `limit` bytes; false with errno when a read fails.
bool ReadUpTo(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// A name beside the target that nobody knows beforehand ("crane.krn.3f09a2c1.part~"),
// made by this save alone: a link or a FIFO put at a name the save would take
// is never followed or opened, only passed by.
std::string TemporaryName(const std::string& path) {
    thread_local std::mt19937 numbers{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08x.part~", static_cast<unsigned>(numbers()));
    return path + suffix;
}

// Creates the temporary file under a name of its own, `temporary` once it is
// made; another name is tried while something is there already.
int CreateTemporary(const std::string& path, std::string& temporary) {
    constexpr int kNames = 100;
    for (int tried = 0; tried < kNames; ++tried) {
        std::string name = TemporaryName(path);
        const int fd = filecalls::CreateNew(name);
        if (fd >= 0) {
            temporary = std::move(name);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    return -1;
}

}  // namespace

FileError SystemFileError(const std::string& path, int number) {
    return {number, path, path + ": " + std::strerror(number)};
}

FileStatus ReadFilePrefix(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                          FileError& error) {
    bytes.clear();
    // Not even opened: opening a device can do something (a serial port raises its lines).
    if (RefusedToRead(filecalls::Examine(path).kind, path, error)) return FileStatus::Failed;
    const int fd = filecalls::OpenToRead(path);
    if (fd < 0) {
        error = SystemError(path);
        return error.number == ENOENT || error.number == ENOTDIR ? FileStatus::Missing : FileStatus::Failed;
    }
    // Something else may have taken the name since it was examined.
    bool read = !RefusedToRead(filecalls::KindOf(fd), path, error);
    if (read && !ReadUpTo(fd, limit, bytes)) {
        error = SystemError(path);
        read = false;
    }
    ::close(fd);
    if (read) return FileStatus::Ok;
    bytes.clear();
    return FileStatus::Failed;
}

FileStatus ReadFilePrefix(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                          std::string& error) {
    FileError why;
    const FileStatus status = ReadFilePrefix(path, limit, bytes, why);
    if (status != FileStatus::Ok) error = why.text;
    return status;
}

AtomicFile::AtomicFile(std::string path, Replacing replacing)
    : path_(std::move(path)), replacing_(replacing) {}

AtomicFile::~AtomicFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    if (!inPlace_) filecalls::Remove(temporary_);
}

// Takes errno first: closing and removing may change it.
bool AtomicFile::Fail(FileError& error) {
    error = SystemError(path_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!inPlace_) filecalls::Remove(temporary_);
    return false;
}

bool AtomicFile::Open(FileError& error) {
    const filecalls::PathFacts target = filecalls::Examine(path_);
    switch (target.kind) {
        case PathKind::Folder: error = SystemError(path_, EISDIR); return false;
        case PathKind::Other:
            error = Refused(path_, FileError::NotFileNorStream, "is neither a regular file nor a character device or FIFO");
            return false;
        case PathKind::Stream:
            inPlace_ = true;
            fd_ = filecalls::OpenInPlace(path_);
            return fd_ >= 0 || Fail(error);
        case PathKind::None:
        case PathKind::Regular: break;
    }
    fd_ = CreateTemporary(path_, temporary_);
    if (fd_ < 0) {
        // The folder's name says more to the engineer than the temporary file's.
        error = SystemError(path_);
        return false;
    }
    return !target.Exists() || replacing_ == Replacing::Afresh || TakeOverMode(target.mode, error);
}

// The rename would replace any file the folder lets us replace; cp writes into
// the old file instead, so its mode stays and a file its user may not write is
// refused. Root may write every file, but one that nobody may write was made
// read-only on purpose and is refused to root as well.
bool AtomicFile::TakeOverMode(unsigned mode, FileError& error) {
    const bool writable = filecalls::MayWrite(path_) && (mode & 0222);
    if (!writable) {
        errno = EACCES;
        return Fail(error);
    }
    if (!filecalls::GiveMode(fd_, temporary_, mode)) return Fail(error);
    return true;
}

bool AtomicFile::Append(const std::uint8_t* bytes, std::size_t count, FileError& error) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(error);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A device or FIFO has no disk to wait for and no name to rename. The file is
// closed before the rename, so a failure after it has nothing left to close.
bool AtomicFile::Commit(FileError& error) {
    if (!inPlace_ && !filecalls::SyncToDisk(fd_)) return Fail(error);
    if (::close(std::exchange(fd_, -1)) != 0) return Fail(error);
    return inPlace_ || filecalls::MoveOver(temporary_, path_) || Fail(error);
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, FileError& error,
                         Replacing replacing) {
    AtomicFile file(path, replacing);
    return file.Open(error) && file.Append(bytes.data(), bytes.size(), error) && file.Commit(error);
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
                         Replacing replacing) {
    FileError why;
    if (WriteFileAtomically(path, bytes, why, replacing)) return true;
    error = why.text;
    return false;
}

std::string WithExtension(const std::string& name, const std::string& extension) {
    return name.find(extension) == std::string::npos ? name + extension : name;
}

}  // namespace kbln
