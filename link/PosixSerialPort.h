// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port on POSIX systems: termios for the line, poll for the time limits.

#include <array>
#include <chrono>

#include "link/COM_PORT.h"

namespace kbln {

class PosixSerialPort final : public SerialPort {
public:
    ~PosixSerialPort() override;
    bool Open(int number, int baud, const ReadTimeouts& timeouts) override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    void Purge() override;
    void SetModemLines(bool dtr, bool rts) override;
    bool Read(std::uint8_t* buffer, std::size_t count) override;
    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool HungUp() const override { return hungUp_; }
    bool HasModemLines() const override { return hasModemLines_; }
    OpenFailure LastOpenFailure() const override;
    std::string OpenFailureReason() const override;
    std::string SearchNotice() const override;

    // Opens a device by its path, as Open does for a port number.
    bool OpenPath(const std::string& path, int baud, const ReadTimeouts& timeouts);

private:
    bool SetExclusive();
    bool Configure(int baud);
    bool WaitFor(short events, std::chrono::steady_clock::time_point deadline);
    // Notes an error of read or write that means the device is gone.
    void FollowError(int error);
    bool ReportsHangUp() const;
    // Moves what an earlier read took beyond its count into `buffer`.
    std::size_t TakeReadAhead(std::uint8_t* buffer, std::size_t count);

    int fd_ = -1;
    bool exclusive_ = false;  // this port set TIOCEXCL and clears it at Close
    bool hungUp_ = false;     // the device went away; cleared at Close
    bool pseudoTerminal_ = false;  // nothing to drain: a write lands in the far end at once
    bool hasModemLines_ = false;   // the device answered for its modem lines at Open
    // Bytes that arrived beyond a read's count, taken in the same call: the
    // reply that came with the echo. Emptied by Purge and Close. Larger than
    // what the recorder ever has in flight (an echo and a reply).
    std::array<std::uint8_t, 64> ahead_{};
    std::size_t aheadFrom_ = 0, aheadTo_ = 0;
    int lastOpenError_ = 0;
    std::string lastPath_;
    ReadTimeouts timeouts_;
};

}  // namespace kbln
