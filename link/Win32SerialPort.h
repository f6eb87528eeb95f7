// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port on Windows: the communications calls on \\.\COMn, with the
// driver's own read time limits.

#include <windows.h>

#include "link/COM_PORT.h"

namespace kbln {

// The system calls the port makes, replaceable so that a test can refuse any
// one of them or watch what the port asks of the driver.
struct Win32CommCalls {
    decltype(&::CreateFileA) CreateFile = &::CreateFileA;
    decltype(&::GetCommState) GetCommState = &::GetCommState;
    decltype(&::SetCommState) SetCommState = &::SetCommState;
    decltype(&::SetCommTimeouts) SetCommTimeouts = &::SetCommTimeouts;
    decltype(&::ClearCommError) ClearCommError = &::ClearCommError;
    decltype(&::PurgeComm) PurgeComm = &::PurgeComm;
    decltype(&::EscapeCommFunction) EscapeCommFunction = &::EscapeCommFunction;
    decltype(&::ReadFile) ReadFile = &::ReadFile;
    decltype(&::WriteFile) WriteFile = &::WriteFile;
    decltype(&::FlushFileBuffers) FlushFileBuffers = &::FlushFileBuffers;
    decltype(&::CloseHandle) CloseHandle = &::CloseHandle;
};

class Win32SerialPort final : public SerialPort {
public:
    explicit Win32SerialPort(const Win32CommCalls& calls = {}) : calls_(calls) {}
    ~Win32SerialPort() override;
    bool Open(int number, int baud, const ReadTimeouts& timeouts) override;
    void Close() override;
    bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
    void Purge() override;
    void SetModemLines(bool dtr, bool rts) override;
    bool Read(std::uint8_t* buffer, std::size_t count) override;
    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool HungUp() const override { return hungUp_; }
    OpenFailure LastOpenFailure() const override;
    std::string OpenFailureReason() const override;

private:
    // One step of the open sequence after the device is open: false closes it.
    bool Configure(int baud, const ReadTimeouts& timeouts);
    bool FailOpen();
    // Notes an error of a call on the open port that means the device is gone.
    void FollowError(DWORD error);

    Win32CommCalls calls_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool hungUp_ = false;  // the device went away; cleared at Close
    DWORD lastOpenError_ = ERROR_SUCCESS;
    std::string lastName_;
};

}  // namespace kbln
