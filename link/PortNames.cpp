// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kbln {

namespace fs = std::filesystem;

namespace {

// Bounds the loop in ResolvePortPath, so a huge number costs at most 255 registry lookups; from
// 256 upwards the place stops growing.
constexpr int kHighestResolvedNumber = 255;

// Device names with the given prefix, ordered by their trailing number.
std::vector<std::string> DevicesWithPrefix(const std::string& devices, const std::string& prefix) {
    // Pairs compare by number first, so ttyUSB2 comes before ttyUSB10; plain name order would swap
    // them.
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    // With the error code, a device folder that can't be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(devices, ec)) {
        const std::string name = entry.path().filename().string();
        // The bare prefix must go here: all_of is true for an empty string, and std::stol would
        // then throw on it.
        if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
        const std::string digits = name.substr(prefix.size());
        // Drops longer names that share the prefix, such as ttySAC0 under "ttyS".
        if (!std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
        found.emplace_back(std::stol(digits), entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(std::move(f.second));
    return paths;
}

// Linux lists 4 to 32 ttyS devices whether or not a UART stands behind them;
// sysfs tells the real ones by a non-zero port type.
bool HasRealUart(const std::string& ttyClass, const std::string& devicePath) {
    // For /dev/ttyS0 this reads ttyS0/type under the class folder. A missing or unreadable file
    // fails the extraction and counts as no UART.
    std::ifstream type(fs::path(ttyClass) / fs::path(devicePath).filename() / "type");
    int value = 0;
    return type >> value && value != 0;
}

bool IsRegistered(const fs::path& dir, int number) {
    // Joined to an empty folder, the entry name would be a relative path and be looked up in the
    // current directory.
    if (dir.empty()) return false;
    std::error_code ec;
    // Looks at the entry itself, not its target, so a COMn link keeps its number even while its
    // target is gone.
    return fs::exists(fs::symlink_status(dir / PortEntryName(number), ec));
}

// Looks at one folder without following a link: false, with the fault in
// `folder`, when it is not one the user alone may write in. A folder that
// is not there is left to the caller.
bool IsPrivateFolder(const std::string& path, PortFolder& folder, bool& missing) {
    // lstat describes a link itself; stat would report the link's target, and the symbolic link
    // case below could never match.
    struct stat st {};
    missing = false;
    if (::lstat(path.c_str(), &st) != 0) {
        missing = errno == ENOENT;
        if (missing) return true;
        folder.fault = FolderFault::Unreadable;
        folder.error = errno;
    } else if (S_ISLNK(st.st_mode)) {
        folder.fault = FolderFault::SymbolicLink;
    } else if (!S_ISDIR(st.st_mode)) {
        folder.fault = FolderFault::NotAFolder;
    } else if (st.st_uid != ::getuid()) {
        folder.fault = FolderFault::OtherOwner;
        folder.owner = st.st_uid;
    } else if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        // Mode 0755 passes, 0775 is refused for the group's write bit.
        folder.fault = FolderFault::OthersMayWrite;
        // Strips the file type bits: 040775 is kept as 0775.
        folder.mode = st.st_mode & 07777;
    } else {
        return true;
    }
    folder.faultyPath = path;
    return false;
}

std::string Octal(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

const char* ProgramName() {
#if defined(__GLIBC__)
    return program_invocation_short_name;
#else
    return getprogname();
#endif
}

// Said once in a run: every port that is opened looks the folder up again.
void TellOnce(const PortFolder& folder) {
    static std::atomic<bool> told{false};
    // exchange hands back the old value, so even when threads arrive together just one of them
    // sees false and prints.
    if (!told.exchange(true)) std::fprintf(stderr, "%s: %s\n", ProgramName(), FolderRefusal(folder).c_str());
}

// The fault stays None, so a folder built here counts as usable without being inspected.
PortFolder Folder(std::string path) {
    PortFolder folder;
    folder.path = std::move(path);
    return folder;
}

}  // namespace

PortFolder FallbackPortFolder(const std::string& path) {
    PortFolder folder = Folder(path);
    // The parent first: whoever may write in it may replace the folder itself.
    bool missing = false;
    // With the parent missing, the folder can't exist either, so the second look is skipped and
    // the result stays usable. A fault in the parent also ends the check, and faultyPath then
    // names the parent while path still names the ports folder.
    if (IsPrivateFolder(fs::path(path).parent_path().string(), folder, missing) && !missing)
        IsPrivateFolder(path, folder, missing);
    return folder;
}

PortFolder DefaultPortFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return Folder((fs::path(runtime) / "kbln04" / "ports").string());
    return FallbackPortFolder("/tmp/kbln04-" + std::to_string(::getuid()) + "/ports");
}

PortFolder PortRegistryFolder() {
    if (const char* dir = std::getenv("KBLN04_PORT_DIR"); dir && *dir) return Folder(dir);
    return DefaultPortFolder();
}

std::string FolderRefusal(const PortFolder& folder) {
    const std::string& at = folder.faultyPath;
    std::string why;
    switch (folder.fault) {
        case FolderFault::None: return {};
        case FolderFault::SymbolicLink: why = at + " is a symbolic link"; break;
        case FolderFault::NotAFolder: why = at + " is not a folder"; break;
        case FolderFault::OtherOwner: why = at + " belongs to another user (uid " + std::to_string(folder.owner) + ")"; break;
        case FolderFault::OthersMayWrite: why = "others may write in " + at + " (mode " + Octal(folder.mode) + ")"; break;
        case FolderFault::Unreadable: why = at + ": " + std::strerror(folder.error); break;
    }
    return "the port folder " + folder.path + " is not used, since " + why +
           "; a port folder must be the user's alone (or set XDG_RUNTIME_DIR, or KBLN04_PORT_DIR)";
}

std::string FolderRefusalRussian(const PortFolder& folder) {
    const std::string& at = folder.faultyPath;
    std::string why;
    switch (folder.fault) {
        case FolderFault::None: return {};
        case FolderFault::SymbolicLink: why = at + " — символическая ссылка"; break;
        case FolderFault::NotAFolder: why = at + " — не папка"; break;
        case FolderFault::OtherOwner: why = at + " принадлежит другому пользователю (uid " + std::to_string(folder.owner) + ")"; break;
        case FolderFault::OthersMayWrite: why = "в " + at + " могут писать другие пользователи"; break;
        case FolderFault::Unreadable: why = at + " недоступна: " + std::strerror(folder.error); break;
    }
    return "Папка портов " + folder.path + " не используется: " + why;
}

std::string PortEntryName(int number) { return "COM" + std::to_string(number); }

// Goes down the path one part at a time: for /a/b it tries /, /a, then /a/b. Parts that already
// exist are passed over with their mode unchanged. On failure `error` names the part that stopped
// it, and the folders made before it remain.
bool MakePrivateFolders(const std::string& path, std::string& error) {
    fs::path made;
    for (const fs::path& part : fs::path(path)) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            error = made.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

PortTree SystemPortTree() {
    const PortFolder folder = DefaultPortFolder();
    if (!folder.Usable()) TellOnce(folder);
    // The empty registry makes IsRegistered false for every number, so all numbers are dealt out
    // to the present devices.
    return {"/dev", "/sys/class/tty", folder.Usable() ? folder.path : std::string{}};
}

std::vector<std::string> PresentSerialDevices(const PortTree& tree) {
    std::vector<std::string> devices = DevicesWithPrefix(tree.devices, "ttyACM");
    for (auto& usb : DevicesWithPrefix(tree.devices, "ttyUSB")) devices.push_back(std::move(usb));
    for (auto& onboard : DevicesWithPrefix(tree.devices, "ttyS"))
        if (HasRealUart(tree.ttyClass, onboard)) devices.push_back(std::move(onboard));
    return devices;
}

std::string ResolvePortPath(int number, const PortTree& tree) {
    const fs::path registry = tree.registry;
    // The entry's own path is returned, not the target of a link.
    if (IsRegistered(registry, number)) return (registry / PortEntryName(number)).string();
    // Count the free numbers below this one: that is its place among the devices.
    std::size_t place = 0;
    // Suppose only COM3 is registered and the devices are ttyACM0, ttyUSB0 and ttyUSB1. COM4
    // passes the free numbers 1 and 2, so its place is 2 and it gets ttyUSB1; COM5 has place 3,
    // beyond the list, and gets an empty path.
    for (int n = 1; n < number && n <= kHighestResolvedNumber; ++n)
        if (!IsRegistered(registry, n)) ++place;
    const std::vector<std::string> devices = PresentSerialDevices(tree);
    return place < devices.size() ? devices[place] : std::string{};
}

std::string ResolvePortPath(int number) {
    // The entry isn't checked for existence: a number without one yields a path that fails on
    // opening, and never falls through to a present device.
    if (const char* dir = std::getenv("KBLN04_PORT_DIR"); dir && *dir)
        return (fs::path(dir) / PortEntryName(number)).string();
    return ResolvePortPath(number, SystemPortTree());
}

}  // namespace kbln
