#pragma once
// The serial port on POSIX systems: termios for the line, poll for the time limits.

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

    int fd_ = -1;
    bool exclusive_ = false;  // this port set TIOCEXCL and clears it at Close
    bool hungUp_ = false;     // the device went away; cleared at Close
    int lastOpenError_ = 0;
    std::string lastPath_;
    ReadTimeouts timeouts_;
};

}  // namespace kbln
