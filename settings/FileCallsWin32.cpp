#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "settings/FileCalls.h"

namespace kbln::filecalls {

// Text mode would turn every 0x0A byte of an image into 0x0D 0x0A.
int OpenToRead(const std::string& path) { return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

int CreateToWrite(const std::string& path) {
    return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// Windows keeps of the mode only whether the file may be written, and sets it
// by name.
bool GiveMode(int, const std::string& path, unsigned mode) {
    return ::_chmod(path.c_str(), (mode & _S_IWRITE) ? _S_IREAD | _S_IWRITE : _S_IREAD) == 0;
}

bool SyncToDisk(int fd) { return ::_commit(fd) == 0; }

// The C library's rename refuses a target that is there already.
bool MoveOver(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: errno = EACCES; break;
        case ERROR_DISK_FULL: errno = ENOSPC; break;
        default: errno = EIO;
    }
    return false;
}

}  // namespace kbln::filecalls
