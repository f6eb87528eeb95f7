// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PosixSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/PortNames.h"
#include "link/PosixBaud.h"

namespace kbln {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Writes have no limit of their own in the recorder's protocol; this bound only
// keeps a wedged driver from freezing the program.
constexpr int kWriteLimitMs = 2000;

int MsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// A serial device answers for its modem lines; a pseudo-terminal has none and
// answers ENOTTY.
bool AnswersForModemLines(int fd) {
    int lines = 0;
    return ::ioctl(fd, TIOCMGET, &lines) == 0;
}

// The far end of a pseudo-terminal takes a write into its input at once, so
// there is never anything left to drain. Told by the device numbers Linux
// gives pseudo-terminals (the Unix 98 ones and the old BSD ones); elsewhere
// every device is drained.
bool IsPseudoTerminal(int fd) {
#ifdef __linux__
    constexpr unsigned kBsdSlaves = 3, kUnix98Slaves = 136, kUnix98SlaveMajors = 8;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    return m == kBsdSlaves || (m >= kUnix98Slaves && m < kUnix98Slaves + kUnix98SlaveMajors);
#else
    (void)fd;
    return false;
#endif
}

}  // namespace

std::unique_ptr<SerialPort> MakeSystemSerialPort() { return std::make_unique<PosixSerialPort>(); }

PosixSerialPort::~PosixSerialPort() { Close(); }

bool PosixSerialPort::Open(int number, int baud, const ReadTimeouts& timeouts) {
    return OpenPath(ResolvePortPath(number), baud, timeouts);
}

bool PosixSerialPort::OpenPath(const std::string& path, int baud, const ReadTimeouts& timeouts) {
    if (IsOpen()) return false;
    lastOpenError_ = ENOENT;
    lastPath_ = path;
    if (path.empty()) return false;
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        lastOpenError_ = errno;
        return false;
    }
    // TIOCEXCL keeps other users out, but not root; the lock covers that. The
    // lock comes first: only the holder of the lock may set the exclusive mode,
    // and so clear it again at Close.
    if (!::isatty(fd_) || ::flock(fd_, LOCK_EX | LOCK_NB) != 0 || !SetExclusive() || !Configure(baud)) {
        lastOpenError_ = errno ? errno : EIO;
        Close();
        return false;
    }
    timeouts_ = timeouts;
    pseudoTerminal_ = IsPseudoTerminal(fd_);
    hasModemLines_ = AnswersForModemLines(fd_);
    lastOpenError_ = 0;
    return true;
}

bool PosixSerialPort::Configure(int baud) {
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) return false;
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return ::tcsetattr(fd_, TCSANOW, &t) == 0 && ApplyBaudRate(fd_, baud);
}

OpenFailure PosixSerialPort::LastOpenFailure() const {
    if (lastOpenError_ == EACCES || lastOpenError_ == EPERM) return {OpenTrouble::NoAccess, lastPath_};
    if (lastOpenError_ == EBUSY || lastOpenError_ == EWOULDBLOCK) return {OpenTrouble::Busy, lastPath_};
    return {};
}

std::string PosixSerialPort::SearchNotice() const {
    return FolderRefusalRussian(PortRegistryFolder());
}

bool PosixSerialPort::SetExclusive() {
    exclusive_ = ::ioctl(fd_, TIOCEXCL) == 0;
    return exclusive_;
}

std::string PosixSerialPort::OpenFailureReason() const {
    if (lastOpenError_ == 0) return {};
    if (lastPath_.empty()) return "no serial device has this number";
    // A lock held by another program reads better as the busy device it is.
    const int error = lastOpenError_ == EWOULDBLOCK ? EBUSY : lastOpenError_;
    return lastPath_ + ": " + std::strerror(error);
}

void PosixSerialPort::Close() {
    if (fd_ < 0) return;
    // The exclusive mode belongs to the terminal, not to this descriptor: a
    // pseudo-terminal keeps it after the close and would refuse every later
    // open by anyone but root.
    if (exclusive_) ::ioctl(fd_, TIOCNXCL);
    exclusive_ = false;
    hungUp_ = false;
    pseudoTerminal_ = hasModemLines_ = false;
    aheadFrom_ = aheadTo_ = 0;
    ::close(fd_);
    fd_ = -1;
}

void PosixSerialPort::Purge() {
    if (fd_ < 0) return;
    aheadFrom_ = aheadTo_ = 0;
    ::tcflush(fd_, TCIOFLUSH);
}

void PosixSerialPort::SetModemLines(bool dtr, bool rts) {
    if (fd_ < 0) return;
    // A pseudo-terminal has no modem lines and answers ENOTTY: not a fault there.
    const int dtrBit = TIOCM_DTR;
    const int rtsBit = TIOCM_RTS;
    ::ioctl(fd_, dtr ? TIOCMBIS : TIOCMBIC, &dtrBit);
    ::ioctl(fd_, rts ? TIOCMBIS : TIOCMBIC, &rtsBit);
}

// Waits until the descriptor is ready for `events`; false on time-out and on a
// hung-up line (the far end closed, the adapter pulled), so no caller spins.
// Data that arrived before a hang-up is still read; the read then meets the end.
bool PosixSerialPort::WaitFor(short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd_, events, 0};
        const int ready = ::poll(&p, 1, MsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        if (p.revents & events) return true;
        hungUp_ = true;  // POLLHUP, POLLERR or POLLNVAL without data
        return false;
    }
}

bool PosixSerialPort::ReportsHangUp() const {
    pollfd p{fd_, 0, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// A vanished USB adapter answers EIO, ENXIO or ENODEV; a closed far end of a
// pseudo-terminal EIO.
void PosixSerialPort::FollowError(int error) {
    if (error == EIO || error == ENXIO || error == ENODEV || error == EBADF) hungUp_ = true;
}

std::size_t PosixSerialPort::TakeReadAhead(std::uint8_t* buffer, std::size_t count) {
    const std::size_t n = std::min(count, aheadTo_ - aheadFrom_);
    std::copy_n(ahead_.begin() + static_cast<std::ptrdiff_t>(aheadFrom_), n, buffer);
    aheadFrom_ += n;
    return n;
}

// Each call to the system takes, besides the bytes still wanted, what has
// already arrived after them: when the reply came with the echo, the read of
// the reply finds it here and waits for nothing. The time limits count the
// bytes as the caller gets them, as if each read took only its own.
bool PosixSerialPort::Read(std::uint8_t* buffer, std::size_t count) {
    if (fd_ < 0) return false;
    const auto start = Clock::now();
    const auto total = start + milliseconds(timeouts_.TotalConstant) +
                       milliseconds(static_cast<long long>(count) * timeouts_.TotalMultiplier);
    std::size_t got = TakeReadAhead(buffer, count);
    auto lastByte = start;
    while (got < count) {
        auto deadline = total;
        if (got > 0) deadline = std::min(deadline, lastByte + milliseconds(timeouts_.Interval));
        if (!WaitFor(POLLIN, deadline)) return false;
        iovec parts[2] = {{buffer + got, count - got}, {ahead_.data(), ahead_.size()}};
        const ssize_t n = ::readv(fd_, parts, 2);
        if (n > 0) {
            const auto wanted = static_cast<ssize_t>(count - got);
            got += static_cast<std::size_t>(std::min(n, wanted));
            aheadFrom_ = 0;
            aheadTo_ = static_cast<std::size_t>(std::max<ssize_t>(n - wanted, 0));
            lastByte = Clock::now();
        } else if (n == 0) {
            // Nothing although poll said there was: the end of the line, if it hung up.
            hungUp_ = hungUp_ || ReportsHangUp();
            return false;
        } else if (errno != EINTR && errno != EAGAIN) {
            FollowError(errno);
            return false;
        }
    }
    return true;
}

bool PosixSerialPort::Write(const std::uint8_t* buffer, std::size_t count) {
    if (fd_ < 0) return false;
    const auto deadline = Clock::now() + milliseconds(kWriteLimitMs);
    std::size_t written = 0;
    while (written < count) {
        const ssize_t n = ::write(fd_, buffer + written, count - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(POLLOUT, deadline)) break;
        } else if (n < 0 && errno != EINTR) {
            FollowError(errno);
            break;
        }
    }
    if (!pseudoTerminal_) ::tcdrain(fd_);
    return written == count;
}

}  // namespace kbln
