// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <direct.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "settings/FileCalls.h"

namespace kbln::filecalls {

namespace {

// The system's own UTF-16 names: the ANSI calls would read a UTF-8 path in the
// user's code page and miss every file with a Cyrillic name.
std::wstring Wide(const std::string& path) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

PathKind KindOfMode(unsigned short mode) {
    switch (mode & _S_IFMT) {
        case _S_IFREG: return PathKind::Regular;
        case _S_IFDIR: return PathKind::Folder;
        case _S_IFCHR:  // NUL, CON, a COM port
        case _S_IFIFO: return PathKind::Stream;
        default: return PathKind::Other;
    }
}

// A device name (NUL, CON, COM1) has no file status: the type of a handle
// to it, opened for neither reading nor writing, tells what it is.
PathFacts ExamineDevice(const std::wstring& path) {
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return {PathKind::Stream, 0666};
    return {};
}

}  // namespace

PathFacts Examine(const std::string& path) {
    const std::wstring wide = Wide(path);
    struct _stat64 facts{};
    if (::_wstat64(wide.c_str(), &facts) != 0) return ExamineDevice(wide);
    return {KindOfMode(facts.st_mode), static_cast<unsigned>(facts.st_mode & 0777)};
}

PathKind KindOf(int fd) {
    struct _stat64 facts{};
    return ::_fstat64(fd, &facts) == 0 ? KindOfMode(facts.st_mode) : PathKind::None;
}

bool MayWrite(const std::string& path) { return ::_waccess(Wide(path).c_str(), 2) == 0; }

// Text mode would turn every 0x0A byte of an image into 0x0D 0x0A. A pipe
// without a free end fails at once here: there is no waiting to avoid.
int OpenToRead(const std::string& path) {
    return ::_wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

// _O_EXCL beside _O_CREAT is the system's CREATE_NEW.
int CreateNew(const std::string& path) {
    return ::_wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

int OpenInPlace(const std::string& path) {
    return ::_wopen(Wide(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

// Windows keeps of the mode only whether the file may be written, and sets it
// by name.
bool GiveMode(int, const std::string& path, unsigned mode) {
    return ::_wchmod(Wide(path).c_str(), (mode & _S_IWRITE) ? _S_IREAD | _S_IWRITE : _S_IREAD) == 0;
}

bool SyncToDisk(int fd) { return ::_commit(fd) == 0; }

// The C library's rename refuses a target that is there already.
bool MoveOver(const std::string& from, const std::string& to) {
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: errno = EACCES; break;
        case ERROR_DISK_FULL: errno = ENOSPC; break;
        default: errno = EIO;
    }
    return false;
}

bool Remove(const std::string& path) { return ::_wunlink(Wide(path).c_str()) == 0; }

bool MakeFolder(const std::string& path) { return ::_wmkdir(Wide(path).c_str()) == 0; }

bool FolderNames(const std::string& folder, std::vector<std::string>& names) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        errno = GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        return false;
    }
    names.clear();
    do {
        const std::string name = Narrow(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

}  // namespace kbln::filecalls
