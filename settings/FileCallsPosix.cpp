// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "settings/FileCalls.h"

namespace kbln::filecalls {

namespace {

PathKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return PathKind::Regular;
    if (S_ISDIR(mode)) return PathKind::Folder;
    if (S_ISCHR(mode) || S_ISFIFO(mode)) return PathKind::Stream;
    return PathKind::Other;
}

}  // namespace

PathFacts Examine(const std::string& path) {
    struct stat facts{};
    if (::stat(path.c_str(), &facts) != 0) return {};
    return {KindOfMode(facts.st_mode), static_cast<unsigned>(facts.st_mode & 0777)};
}

PathKind KindOf(int fd) {
    struct stat facts{};
    return ::fstat(fd, &facts) == 0 ? KindOfMode(facts.st_mode) : PathKind::None;
}

bool MayWrite(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// O_NONBLOCK opens a FIFO at once, writer or none; a regular file reads the
// same with it as without it.
int OpenToRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

int CreateNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// A FIFO without a reader would hold a plain open for ever, and a window with
// it: the reader gets a little while to come, as one started beside the
// program does, and then the write fails (ENXIO). Once open, the writes wait
// for the reader as a shell's redirection's do.
int OpenInPlace(const std::string& path) {
    const auto giveUp = std::chrono::steady_clock::now() + kReaderWait;
    int fd;
    while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fd >= 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

bool GiveMode(int fd, const std::string&, unsigned mode) { return ::fchmod(fd, mode) == 0; }

bool SyncToDisk(int fd) { return ::fsync(fd) == 0; }

bool MoveOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

bool FolderNames(const std::string& folder, std::vector<std::string>& names) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return false;
    names.clear();
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return true;
}

}  // namespace kbln::filecalls
