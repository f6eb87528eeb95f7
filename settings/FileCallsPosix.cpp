#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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

int CreateToWrite(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

int OpenInPlace(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC); }

bool GiveMode(int fd, const std::string&, unsigned mode) { return ::fchmod(fd, mode) == 0; }

bool SyncToDisk(int fd) { return ::fsync(fd) == 0; }

bool MoveOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace kbln::filecalls
