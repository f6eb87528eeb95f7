// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Win32SerialPort.h"

namespace kbln {

namespace {

std::string DeviceName(int number) { return "\\\\.\\COM" + std::to_string(number); }

// The recorder's line: 8 data bits, no parity, two stop bits, and of the flag
// word only binary mode — no flow control of any kind, DTR and RTS left to
// SetModemLines, no character replacement, no abort on error, the reserved
// bits clear. The characters and limits of the driver stay as they were.
void SetRecorderLine(DCB& dcb, int baud) {
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    dcb.fDummy2 = 0;
}

// Writes have no time limit in the recorder's protocol.
COMMTIMEOUTS DriverTimeouts(const ReadTimeouts& timeouts) {
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = static_cast<DWORD>(timeouts.Interval);
    t.ReadTotalTimeoutMultiplier = static_cast<DWORD>(timeouts.TotalMultiplier);
    t.ReadTotalTimeoutConstant = static_cast<DWORD>(timeouts.TotalConstant);
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = 0;
    return t;
}

// The system's words for an error, in English so that they read the same in
// every console; the number alone where the system has no such text.
std::string ErrorText(DWORD error) {
    char text[256] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
    std::string words(text, length);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' '))
        words.pop_back();
    return words.empty() ? "Windows error " + std::to_string(error) : words;
}

}  // namespace

std::unique_ptr<SerialPort> MakeSystemSerialPort() { return std::make_unique<Win32SerialPort>(); }

Win32SerialPort::~Win32SerialPort() { Close(); }

bool Win32SerialPort::Open(int number, int baud, const ReadTimeouts& timeouts) {
    if (IsOpen()) return false;
    lastName_ = DeviceName(number);
    handle_ = calls_.CreateFile(lastName_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          0, nullptr);
    if (!IsOpen()) {
        lastOpenError_ = GetLastError();
        return false;
    }
    if (!Configure(baud, timeouts)) return FailOpen();
    lastOpenError_ = ERROR_SUCCESS;
    return true;
}

bool Win32SerialPort::Configure(int baud, const ReadTimeouts& timeouts) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!calls_.GetCommState(handle_, &dcb)) return false;
    SetRecorderLine(dcb, baud);
    if (!calls_.SetCommState(handle_, &dcb)) return false;
    COMMTIMEOUTS driverTimeouts = DriverTimeouts(timeouts);
    return calls_.SetCommTimeouts(handle_, &driverTimeouts);
}

bool Win32SerialPort::FailOpen() {
    lastOpenError_ = GetLastError();
    if (lastOpenError_ == ERROR_SUCCESS) lastOpenError_ = ERROR_GEN_FAILURE;
    Close();
    return false;
}

OpenFailure Win32SerialPort::LastOpenFailure() const {
    // Windows refuses a port that another program holds with "access denied".
    if (lastOpenError_ == ERROR_ACCESS_DENIED || lastOpenError_ == ERROR_SHARING_VIOLATION)
        return {OpenTrouble::Busy, lastName_};
    return {};
}

std::string Win32SerialPort::OpenFailureReason() const {
    if (lastOpenError_ == ERROR_SUCCESS) return {};
    return lastName_ + ": " + ErrorText(lastOpenError_);
}

void Win32SerialPort::Close() {
    if (!IsOpen()) return;
    calls_.CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    hungUp_ = false;
}

// A pulled USB adapter leaves its handle answering "access denied" or "bad
// command" to every call, as a closed pseudo-terminal answers EIO on POSIX.
void Win32SerialPort::FollowError(DWORD error) {
    if (error == ERROR_ACCESS_DENIED || error == ERROR_BAD_COMMAND) hungUp_ = true;
}

void Win32SerialPort::Purge() {
    if (!IsOpen()) return;
    DWORD lineErrors = 0;  // discarded: a purge starts the line afresh
    if (!calls_.ClearCommError(handle_, &lineErrors, nullptr)) FollowError(GetLastError());
    if (!calls_.PurgeComm(handle_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        FollowError(GetLastError());
}

void Win32SerialPort::SetModemLines(bool dtr, bool rts) {
    if (!IsOpen()) return;
    // A port without modem lines (a pseudo-terminal behind Wine's COM mapping)
    // refuses these: not a fault there, as on POSIX.
    calls_.EscapeCommFunction(handle_, dtr ? SETDTR : CLRDTR);
    calls_.EscapeCommFunction(handle_, rts ? SETRTS : CLRRTS);
}

bool Win32SerialPort::Read(std::uint8_t* buffer, std::size_t count) {
    if (!IsOpen()) return false;
    DWORD got = 0;
    if (!calls_.ReadFile(handle_, buffer, static_cast<DWORD>(count), &got, nullptr)) {
        FollowError(GetLastError());
        return false;
    }
    return got == count;
}

bool Win32SerialPort::Write(const std::uint8_t* buffer, std::size_t count) {
    if (!IsOpen()) return false;
    DWORD written = 0;
    if (!calls_.WriteFile(handle_, buffer, static_cast<DWORD>(count), &written, nullptr))
        FollowError(GetLastError());
    calls_.FlushFileBuffers(handle_);  // the frame is on the line before the reply is awaited
    return written == count;
}

}  // namespace kbln
