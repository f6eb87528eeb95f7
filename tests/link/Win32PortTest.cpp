// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows port over a driver of the test's own: what the port asks of each
// communications call, and where the open sequence gives up.
#include "link/Win32SerialPort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kbln {
namespace {

// Drives Win32SerialPort through a table of fake Win32 calls. Each fake records what it was given
// in the FakeDriver that gDriver points to, and all but CloseHandle let Refuses decide whether the
// call fails. The tests set which call refuses or how many bytes pass, use the port, then compare
// the recorded calls and arguments. The handle is a made-up number that is only compared, never
// used as a pointer.
HANDLE const kDevice = reinterpret_cast<HANDLE>(0x4D2);

// What the driver was asked, and which of its calls refuses.
struct FakeDriver {
    std::vector<std::string> calls;
    // While this names no call, every fake succeeds.
    std::string refusing;  // the call that fails, with refusal as its error
    DWORD refusal = ERROR_GEN_FAILURE;
    std::string device;
    DWORD access = 0, share = 0, disposition = 0, flags = 0;
    DCB asRead{}, written{};
    COMMTIMEOUTS timeouts{};
    DWORD purgeFlags = 0;
    std::vector<DWORD> escapes;
    // At the default of 0 a read succeeds but delivers nothing, as ReadFile does when its time
    // limit passes.
    DWORD readable = 0;       // bytes a read delivers at most
    DWORD writable = ~0u;     // bytes a write takes at most
    int flushes = 0, closes = 0;
};
// Plain function pointers carry no context, so the fakes reach the current test's driver here. The
// fixture owns the driver and sets and clears this pointer.
FakeDriver* gDriver = nullptr;

// Logs the call before deciding, so a refused call is in the list too. Only a refusal touches the
// last error, which the caller can then fetch with GetLastError.
bool Refuses(const char* call) {
    gDriver->calls.emplace_back(call);
    if (gDriver->refusing != call) return false;
    SetLastError(gDriver->refusal);
    return true;
}

HANDLE WINAPI FakeCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                             DWORD flags, HANDLE) {
    gDriver->device = name;
    gDriver->access = access;
    gDriver->share = share;
    gDriver->disposition = disposition;
    gDriver->flags = flags;
    // CreateFileA reports failure with INVALID_HANDLE_VALUE, not with null.
    return Refuses("CreateFileA") ? INVALID_HANDLE_VALUE : kDevice;
}
BOOL WINAPI FakeGetCommState(HANDLE, LPDCB dcb) {
    if (Refuses("GetCommState")) return FALSE;
    *dcb = gDriver->asRead;
    return TRUE;
}
BOOL WINAPI FakeSetCommState(HANDLE, LPDCB dcb) {
    // Recorded before the refusal is decided, so it is filled in even when the call fails.
    gDriver->written = *dcb;
    return !Refuses("SetCommState");
}
BOOL WINAPI FakeSetCommTimeouts(HANDLE, LPCOMMTIMEOUTS timeouts) {
    gDriver->timeouts = *timeouts;
    return !Refuses("SetCommTimeouts");
}
// Reports a framing error each time, so the tests see whether the port takes a mere line error for
// a hang-up.
BOOL WINAPI FakeClearCommError(HANDLE, LPDWORD errors, LPCOMSTAT) {
    *errors = CE_FRAME;
    return !Refuses("ClearCommError");
}
BOOL WINAPI FakePurgeComm(HANDLE, DWORD flags) {
    gDriver->purgeFlags = flags;
    return !Refuses("PurgeComm");
}
BOOL WINAPI FakeEscapeCommFunction(HANDLE, DWORD function) {
    gDriver->escapes.push_back(function);
    return !Refuses("EscapeCommFunction");
}
// A short read still returns TRUE: with 11 bytes asked for and 10 readable, got is 10. The port
// has to compare the counts itself.
BOOL WINAPI FakeReadFile(HANDLE, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED) {
    *got = 0;
    if (Refuses("ReadFile")) return FALSE;
    *got = std::min(count, gDriver->readable);
    std::memset(buffer, 0x55, *got);
    return TRUE;
}
BOOL WINAPI FakeWriteFile(HANDLE, LPCVOID, DWORD count, LPDWORD written, LPOVERLAPPED) {
    *written = 0;
    if (Refuses("WriteFile")) return FALSE;
    *written = std::min(count, gDriver->writable);
    return TRUE;
}
BOOL WINAPI FakeFlushFileBuffers(HANDLE) {
    ++gDriver->flushes;
    return !Refuses("FlushFileBuffers");
}
// Does not go through Refuses, so closing cannot be made to fail; it must be given the handle that
// FakeCreateFile handed out.
BOOL WINAPI FakeCloseHandle(HANDLE handle) {
    EXPECT_EQ(handle, kDevice);
    ++gDriver->closes;
    gDriver->calls.emplace_back("CloseHandle");
    return TRUE;
}

// Filled by position, so the order must follow the members of Win32CommCalls. The compiler does
// not catch every mix-up: the fakes for GetCommState and SetCommState have the same signature, as
// do those for FlushFileBuffers and CloseHandle.
constexpr Win32CommCalls kFakeCalls{FakeCreateFile,   FakeGetCommState,       FakeSetCommState,
                                    FakeSetCommTimeouts, FakeClearCommError,  FakePurgeComm,
                                    FakeEscapeCommFunction, FakeReadFile,     FakeWriteFile,
                                    FakeFlushFileBuffers, FakeCloseHandle};

// The DCB's flag word, the 32 bits after the baud rate.
DWORD FlagWord(const DCB& dcb) {
    DWORD word = 0;
    // The flags are bit-fields, which offsetof cannot name, so their place is worked out from
    // BaudRate. fBinary is the lowest bit, so a word of 1 means that flag alone.
    std::memcpy(&word, reinterpret_cast<const char*>(&dcb) + offsetof(DCB, BaudRate) + sizeof dcb.BaudRate,
                sizeof word);
    return word;
}

class Win32PortTest : public ::testing::Test {
protected:
    void SetUp() override {
        gDriver = &driver_;
        // A driver whose every flag is set and whose characters are its own.
        DCB& dcb = driver_.asRead;
        dcb.DCBlength = sizeof dcb;
        // With every bit set beforehand, a flag the port forgets to clear shows up in FlagWord.
        std::memset(reinterpret_cast<char*>(&dcb) + offsetof(DCB, BaudRate) + sizeof dcb.BaudRate, 0xFF,
                    sizeof(DWORD));
        // Speed, byte size, parity and stop bits all differ from what the port should set, so a
        // field left as read is noticed.
        dcb.BaudRate = 1200;
        dcb.ByteSize = 7;
        dcb.Parity = EVENPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.XonLim = 2048;
        dcb.XoffLim = 512;
        dcb.XonChar = 0x11;
        dcb.XoffChar = 0x13;
        dcb.ErrorChar = '?';
        dcb.EofChar = 0x1A;
        dcb.EvtChar = '\n';
    }
    void TearDown() override {
        // Must come before gDriver is cleared: closing an open port calls FakeCloseHandle, which
        // goes through that pointer.
        port_.Close();
        gDriver = nullptr;
    }
    // A driver that has been asked nothing yet, refusing `call`.
    void Refusing(const char* call, DWORD error) {
        // The reset would wipe the prepared DCB, so it is carried over. gDriver stays valid
        // because driver_ is assigned in place.
        const DCB asRead = driver_.asRead;
        driver_ = FakeDriver{};
        driver_.asRead = asRead;
        driver_.refusing = call;
        driver_.refusal = error;
    }

    FakeDriver driver_;
    Win32SerialPort port_{kFakeCalls};
};

TEST_F(Win32PortTest, OpenSetsTheRecorderLineAndTheReadLimits) {
    const struct {
        int baud;
        DWORD multiplier;
    } cases[] = {{38400, 2}, {9600, 5}, {115200, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        ASSERT_TRUE(port_.Open(12, c.baud, TimeoutsForBaud(c.baud)));
        EXPECT_EQ(driver_.device, "\\\\.\\COM12");
        EXPECT_EQ(driver_.access, GENERIC_READ | GENERIC_WRITE);
        EXPECT_EQ(driver_.share, 0u);  // nobody else while the recorder is ours
        EXPECT_EQ(driver_.disposition, static_cast<DWORD>(OPEN_EXISTING));
        EXPECT_EQ(driver_.flags, 0u);  // synchronous
        const DCB& line = driver_.written;
        EXPECT_EQ(line.BaudRate, static_cast<DWORD>(c.baud));
        EXPECT_EQ(line.ByteSize, 8);
        EXPECT_EQ(line.Parity, NOPARITY);
        EXPECT_EQ(line.StopBits, TWOSTOPBITS);
        EXPECT_EQ(FlagWord(line), 1u);  // binary mode and nothing else
        const DCB& before = driver_.asRead;
        // The port starts from the DCB it read, and the fields it has no use for must go back
        // unchanged.
        EXPECT_EQ(line.DCBlength, before.DCBlength);
        EXPECT_EQ(line.XonLim, before.XonLim);
        EXPECT_EQ(line.XoffLim, before.XoffLim);
        EXPECT_EQ(line.XonChar, before.XonChar);
        EXPECT_EQ(line.XoffChar, before.XoffChar);
        EXPECT_EQ(line.ErrorChar, before.ErrorChar);
        EXPECT_EQ(line.EofChar, before.EofChar);
        EXPECT_EQ(line.EvtChar, before.EvtChar);
        const COMMTIMEOUTS& t = driver_.timeouts;
        EXPECT_EQ(t.ReadIntervalTimeout, 200u);
        // Windows allows a read the constant plus the multiplier for each byte asked for: an
        // 11-byte frame at 38400 baud gets 200 + 11 x 2 = 222 ms.
        EXPECT_EQ(t.ReadTotalTimeoutMultiplier, c.multiplier);
        EXPECT_EQ(t.ReadTotalTimeoutConstant, 200u);
        // Two zeros mean that writes have no time limit.
        EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 0u);
        EXPECT_EQ(t.WriteTotalTimeoutConstant, 0u);
        EXPECT_EQ(port_.OpenFailureReason(), "");
        // An open port refuses another Open, so the next rate needs it closed.
        port_.Close();
    }
}

// Each step of the open sequence that fails closes what it opened and leaves
// no port open, with the device and the system's reason for the engineer.
TEST_F(Win32PortTest, OpenFailsWhereTheSequenceFails) {
    // The expected calls end with the refusing one, plus CloseHandle if a handle had been
    // obtained. A refused CreateFileA leaves nothing to close.
    const struct {
        const char* refusing;
        DWORD error;
        std::vector<std::string> calls;
    } cases[] = {
        {"CreateFileA", ERROR_FILE_NOT_FOUND, {"CreateFileA"}},
        {"GetCommState", ERROR_INVALID_HANDLE, {"CreateFileA", "GetCommState", "CloseHandle"}},
        {"SetCommState", ERROR_INVALID_PARAMETER,
         {"CreateFileA", "GetCommState", "SetCommState", "CloseHandle"}},
        {"SetCommTimeouts", ERROR_GEN_FAILURE,
         {"CreateFileA", "GetCommState", "SetCommState", "SetCommTimeouts", "CloseHandle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusing);
        Refusing(c.refusing, c.error);
        EXPECT_FALSE(port_.Open(4, 38400, TimeoutsForBaud(38400)));
        EXPECT_FALSE(port_.IsOpen());
        EXPECT_EQ(driver_.calls, c.calls);
        const std::string reason = port_.OpenFailureReason();
        // rfind from position 0 tests for a prefix. The system's own wording varies, so after the
        // prefix only its presence is checked.
        EXPECT_EQ(reason.rfind("\\\\.\\COM4: ", 0), 0u) << reason;
        EXPECT_GT(reason.size(), std::string("\\\\.\\COM4: ").size());
        EXPECT_EQ(port_.OpenFailureHint(), "");
        port_.Close();  // nothing left to close
        EXPECT_EQ(driver_.calls, c.calls);
    }
}

TEST_F(Win32PortTest, APortHeldElsewhereIsNamedSo) {
    for (const DWORD error : {static_cast<DWORD>(ERROR_ACCESS_DENIED), static_cast<DWORD>(ERROR_SHARING_VIOLATION)}) {
        driver_.refusing = "CreateFileA";
        driver_.refusal = error;
        EXPECT_FALSE(port_.Open(9, 38400, TimeoutsForBaud(38400)));
        EXPECT_EQ(port_.OpenFailureHint(), "    \\\\.\\COM9 занят другой программой");
    }
}

TEST_F(Win32PortTest, PurgeDropsLineErrorsThenBothBuffers) {
    ASSERT_TRUE(port_.Open(3, 38400, TimeoutsForBaud(38400)));
    // Drops the calls made by Open, leaving only those of Purge to compare.
    driver_.calls.clear();
    port_.Purge();
    EXPECT_EQ(driver_.calls, (std::vector<std::string>{"ClearCommError", "PurgeComm"}));
    EXPECT_EQ(driver_.purgeFlags, static_cast<DWORD>(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR));
    EXPECT_FALSE(port_.HungUp());  // the discarded line errors are no hang-up
}

TEST_F(Win32PortTest, ModemLinesInTheirOrderAndRefusalsIgnored) {
    ASSERT_TRUE(port_.Open(3, 38400, TimeoutsForBaud(38400)));
    driver_.refusing = "EscapeCommFunction";
    driver_.refusal = ERROR_NOT_SUPPORTED;  // a port without modem lines
    port_.SetModemLines(true, false);
    port_.SetModemLines(false, true);
    // DTR goes before RTS in both calls, and a refused DTR does not keep RTS from being asked for.
    // The list also shows that Open itself touches neither line.
    EXPECT_EQ(driver_.escapes, (std::vector<DWORD>{SETDTR, CLRRTS, CLRDTR, SETRTS}));
    EXPECT_TRUE(port_.IsOpen());
    EXPECT_FALSE(port_.HungUp());
}

TEST_F(Win32PortTest, ReadAndWriteCountOnlyWholeTransfers) {
    std::uint8_t frame[11] = {};
    ASSERT_TRUE(port_.Open(3, 38400, TimeoutsForBaud(38400)));
    driver_.readable = 11;
    EXPECT_TRUE(port_.Read(frame, 11));
    driver_.readable = 10;  // the time limit passed one byte short
    EXPECT_FALSE(port_.Read(frame, 11));
    EXPECT_TRUE(port_.Write(frame, 11));
    driver_.writable = 4;
    EXPECT_FALSE(port_.Write(frame, 11));
    // The error stays at the default ERROR_GEN_FAILURE, which fails this write but does not count
    // as a hang-up.
    driver_.refusing = "WriteFile";
    EXPECT_FALSE(port_.Write(frame, 11));
    EXPECT_EQ(driver_.flushes, 3);  // after every write, refused or not
    EXPECT_FALSE(port_.HungUp());
}

// A pulled adapter answers "access denied" or "bad command" to every call on
// its handle: the port tells a hang-up until it is closed. Other errors are
// one failed transfer only.
TEST_F(Win32PortTest, TheErrorsOfAGoneDeviceAreAHangUp) {
    const struct {
        const char* refusing;
        DWORD error;
        bool hungUp;
    } cases[] = {
        {"ReadFile", ERROR_ACCESS_DENIED, true},  {"ReadFile", ERROR_BAD_COMMAND, true},
        {"ReadFile", ERROR_OPERATION_ABORTED, false}, {"WriteFile", ERROR_BAD_COMMAND, true},
        {"ClearCommError", ERROR_ACCESS_DENIED, true}, {"PurgeComm", ERROR_BAD_COMMAND, true},
        {"PurgeComm", ERROR_INVALID_PARAMETER, false},
    };
    std::uint8_t frame[11] = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refusing) + " " + std::to_string(c.error));
        // The refusal of the previous case would otherwise still be in force and could spoil this
        // Open.
        driver_.refusing.clear();
        ASSERT_TRUE(port_.Open(3, 38400, TimeoutsForBaud(38400)));
        driver_.refusing = c.refusing;
        driver_.refusal = c.error;
        // All three run in every case though only one is refused. After a refused ReadFile, for
        // example, the write that follows succeeds and must not clear the hang-up.
        port_.Purge();
        port_.Read(frame, 11);
        port_.Write(frame, 11);
        EXPECT_EQ(port_.HungUp(), c.hungUp);
        port_.Close();
        EXPECT_FALSE(port_.HungUp());
    }
}

TEST_F(Win32PortTest, OpenTwiceKeepsTheFirstAndCloseOnce) {
    ASSERT_TRUE(port_.Open(3, 38400, TimeoutsForBaud(38400)));
    driver_.calls.clear();
    EXPECT_FALSE(port_.Open(5, 38400, TimeoutsForBaud(38400)));
    // The second Open is turned down before it asks the driver anything.
    EXPECT_TRUE(driver_.calls.empty());
    EXPECT_EQ(driver_.device, "\\\\.\\COM3");
    port_.Close();
    port_.Close();
    EXPECT_EQ(driver_.closes, 1);
}

}  // namespace
}  // namespace kbln
