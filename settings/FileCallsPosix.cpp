#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "settings/FileCalls.h"

namespace kbln::filecalls {

PathFacts Examine(const std::string& path) {
    struct stat facts{};
    if (::stat(path.c_str(), &facts) != 0) return {};
    return {true, S_ISDIR(facts.st_mode), static_cast<unsigned>(facts.st_mode & 0777)};
}

bool MayWrite(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

int OpenToRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int CreateToWrite(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool GiveMode(int fd, const std::string&, unsigned mode) { return ::fchmod(fd, mode) == 0; }

bool SyncToDisk(int fd) { return ::fsync(fd) == 0; }

bool MoveOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace kbln::filecalls
