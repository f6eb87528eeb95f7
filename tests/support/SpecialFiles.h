// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What is not a regular file, made in a test's own folder: FIFOs with a
// reader, device nodes with the numbers of /dev/null and /dev/full (never the
// system's own nodes), and a listening socket. POSIX only.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace kbln::test {

inline bool IsRoot() { return ::geteuid() == 0; }

// The minor numbers of the memory devices (major 1).
constexpr unsigned kNullMinor = 3, kFullMinor = 7;

// A character device node like /dev/null or /dev/full at `path`; root only.
inline bool MakeMemoryDevice(const std::string& path, unsigned minor) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// Whether `path` is still the memory device `minor`.
inline bool IsMemoryDevice(const std::string& path, unsigned minor) {
    struct stat facts{};
    return ::stat(path.c_str(), &facts) == 0 && S_ISCHR(facts.st_mode) && facts.st_rdev == makedev(1, minor);
}

// Reads a FIFO to its end in a thread of its own, so that a write into it
// can complete.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : fifo_(::open(path.c_str(), O_PATH | O_CLOEXEC)), bytes_(std::async(std::launch::async, [path] {
              std::ifstream in(path, std::ios::binary);
              return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
          })) {}
    ~FifoReader() {
        if (bytes_.valid()) Release();
        ::close(fifo_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    // What the writers wrote, once the last of them has gone.
    std::vector<std::uint8_t> Bytes() {
        Release();
        return bytes_.get();
    }

private:
    // A write that never came leaves the reader waiting for a writer: one
    // that opens and closes ends it, writing nothing. It opens the FIFO
    // itself, even when a faulty write has put a file in its place.
    void Release() {
        const std::string fifo = "/proc/self/fd/" + std::to_string(fifo_);
        while (bytes_.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }

    int fifo_;
    std::future<std::vector<std::uint8_t>> bytes_;
};

// A Unix-domain socket bound at `path` while the object lives.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() { ::close(fd_); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

    bool Bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

}  // namespace kbln::test
