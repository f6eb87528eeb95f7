#include "settings/FileIo.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "settings/FileCalls.h"

namespace kbln {

namespace {
std::string SystemError(const std::string& path) { return path + ": " + std::strerror(errno); }
}  // namespace

FileStatus ReadFilePrefix(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                          std::string& error) {
    bytes.clear();
    const int fd = filecalls::OpenToRead(path);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        error = SystemError(path);
        return missing ? FileStatus::Missing : FileStatus::Failed;
    }
    bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = SystemError(path);
            ::close(fd);
            bytes.clear();
            return FileStatus::Failed;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return FileStatus::Ok;
}

AtomicFile::AtomicFile(std::string path, Replacing replacing)
    : path_(std::move(path)), temporary_(path_ + ".part~"), replacing_(replacing) {}

AtomicFile::~AtomicFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    filecalls::Remove(temporary_);
}

bool AtomicFile::Fail(const std::string& what, std::string& error) {
    error = SystemError(what);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    filecalls::Remove(temporary_);
    return false;
}

bool AtomicFile::Open(std::string& error) {
    const filecalls::PathFacts target = filecalls::Examine(path_);
    if (target.folder) {
        errno = EISDIR;
        error = SystemError(path_);
        return false;
    }
    fd_ = filecalls::CreateToWrite(temporary_);
    if (fd_ < 0) {
        // The folder's name says more to the engineer than the temporary file's.
        error = SystemError(path_);
        return false;
    }
    return !target.exists || replacing_ == Replacing::Afresh || TakeOverMode(target.mode, error);
}

// The rename would replace any file the folder lets us replace; cp writes into
// the old file instead, so its mode stays and a file its user may not write is
// refused. Root may write every file, but one that nobody may write was made
// read-only on purpose and is refused to root as well.
bool AtomicFile::TakeOverMode(unsigned mode, std::string& error) {
    const bool writable = filecalls::MayWrite(path_) && (mode & 0222);
    if (!writable) {
        errno = EACCES;
        return Fail(path_, error);
    }
    if (!filecalls::GiveMode(fd_, temporary_, mode)) return Fail(path_, error);
    return true;
}

bool AtomicFile::Append(const std::uint8_t* bytes, std::size_t count, std::string& error) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(path_, error);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit(std::string& error) {
    if (!filecalls::SyncToDisk(fd_)) return Fail(path_, error);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || !filecalls::MoveOver(temporary_, path_)) {
        error = SystemError(path_);
        filecalls::Remove(temporary_);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
                         Replacing replacing) {
    AtomicFile file(path, replacing);
    return file.Open(error) && file.Append(bytes.data(), bytes.size(), error) && file.Commit(error);
}

std::string WithExtension(const std::string& name, const std::string& extension) {
    return name.find(extension) == std::string::npos ? name + extension : name;
}

}  // namespace kbln
