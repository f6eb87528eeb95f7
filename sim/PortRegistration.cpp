// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/PortRegistration.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "link/PortNames.h"

namespace kbln::sim {

namespace fs = std::filesystem;

namespace {

constexpr int kLockAttempts = 16;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

PortRegistration::~PortRegistration() { Remove(); }

// The lock file at the path, locked: one that was there already is a dead
// simulator's. A simulator that ends removes its lock file while it holds
// it, so a lock won on a file no longer at the path counts for nothing and
// is taken again.
PortRegistration::Lock PortRegistration::TakeLock(std::string& error) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        bool found = true;
        int fd = ::open(lockPath_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            found = false;
            fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST) continue;
        }
        if (fd < 0) {
            error = lockPath_ + ": " + std::strerror(errno);
            return Lock::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int cause = errno;
            ::close(fd);
            if (cause == EWOULDBLOCK) return Lock::Busy;
            error = lockPath_ + ": " + std::strerror(cause);
            return Lock::Failed;
        }
        struct stat held {}, there {};
        if (::fstat(fd, &held) == 0 && ::lstat(lockPath_.c_str(), &there) == 0 && SameFile(held, there)) {
            if (!S_ISREG(held.st_mode)) {
                ::close(fd);
                error = lockPath_ + " is not a lock file";
                return Lock::Failed;
            }
            lock_ = fd;
            return found ? Lock::LeftBehind : Lock::Taken;
        }
        ::close(fd);
    }
    error = lockPath_ + ": the lock changes hands all the time";
    return Lock::Failed;
}

bool PortRegistration::Register(const std::string& folder, int com, const std::string& device, std::string& error) {
    const fs::path entry = fs::path(folder) / PortEntryName(com);
    lockPath_ = entry.string() + ".lock";
    const Lock lock = TakeLock(error);
    if (lock == Lock::Failed) return false;
    if (lock == Lock::Busy) {
        error = entry.string() + " is taken by another simulator";
        return false;
    }
    std::error_code ec;
    if (const auto status = fs::symlink_status(entry, ec); fs::exists(status)) {
        // A link of the user's own that leads to a device is a port they set up.
        const bool stale = fs::is_symlink(status) && (lock == Lock::LeftBehind || !fs::exists(entry, ec));
        if (!stale) {
            error = entry.string() + " is taken by another port";
            Remove();
            return false;
        }
    }
    // Made under a name of its own and renamed over a stale entry, so that a
    // program looking for its port meanwhile finds the old link or the new
    // one, never none.
    const fs::path made = entry.string() + ".new~";
    fs::remove(made, ec);
    fs::create_symlink(device, made, ec);
    if (!ec) fs::rename(made, entry, ec);
    if (ec) {
        error = entry.string() + ": " + ec.message();
        fs::remove(made, ec);
        Remove();
        return false;
    }
    entry_ = entry.string();
    device_ = device;
    return true;
}

void PortRegistration::Remove() {
    std::error_code ec;
    if (!entry_.empty() && fs::read_symlink(entry_, ec) == device_) fs::remove(entry_, ec);
    entry_.clear();
    if (lock_ < 0) return;
    ::unlink(lockPath_.c_str());
    ::close(lock_);
    lock_ = -1;
}

}  // namespace kbln::sim
