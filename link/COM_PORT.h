// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port layer: one process-wide port, opened with the recorder's line
// settings (8 data bits, no parity, two stop bits, no flow control).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kbln {

// Read time limits in milliseconds: a read of n bytes gives up after
// TotalConstant + n * TotalMultiplier, or when Interval passes between two bytes.
struct ReadTimeouts {
    int Interval = 200;
    int TotalMultiplier = 0;
    int TotalConstant = 200;
};

bool IsSupportedBaud(int baud);
ReadTimeouts TimeoutsForBaud(int baud);

// One operating-system serial device. The common rules (one port at a time, the
// baud table, the pauses around the modem lines) live in the Port* functions;
// a back end only talks to its system.
// What kept the last Open from a port, when the engineer can do something about it.
enum class OpenTrouble {
    Other,     // missing, or nothing the engineer mends
    NoAccess,  // the user may not open the device (POSIX: not in the dialout group)
    Busy,      // another program holds it
};
struct OpenFailure {
    OpenTrouble trouble = OpenTrouble::Other;
    std::string device;  // "/dev/ttyUSB0", "\\\\.\\COM9"
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens COM `number` exclusively and sets the line and the read time limits.
    virtual bool Open(int number, int baud, const ReadTimeouts& timeouts) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Drops pending line errors and everything buffered in both directions.
    virtual void Purge() = 0;
    virtual void SetModemLines(bool dtr, bool rts) = 0;
    // The open port's device has modem lines for SetModemLines to move: a
    // serial device does, a pseudo-terminal does not. A back end that cannot
    // tell says it has.
    virtual bool HasModemLines() const { return true; }
    // True only when exactly `count` bytes arrived within the time limits.
    virtual bool Read(std::uint8_t* buffer, std::size_t count) = 0;
    // Writes and waits until the driver has sent everything.
    virtual bool Write(const std::uint8_t* buffer, std::size_t count) = 0;
    // The device behind the open port has gone away (the far end hung up, the
    // adapter was pulled): POLLHUP or EIO on POSIX, ERROR_ACCESS_DENIED or
    // ERROR_BAD_COMMAND from the Windows calls. It stays so until the port is
    // closed; a back end that cannot tell answers false.
    virtual bool HungUp() const { return false; }
    // Why the last Open failed, as far as the engineer can mend it.
    virtual OpenFailure LastOpenFailure() const { return {}; }
    // The same in the search log's words, when it was not simply a missing port.
    std::string OpenFailureHint() const;
    // Why the last Open failed, whatever the cause: the device and the
    // system's words. Empty when the last Open succeeded.
    virtual std::string OpenFailureReason() const { return {}; }
    // What the search should tell before it starts, in words for the
    // engineer: a folder of port names it does not trust, for one.
    virtual std::string SearchNotice() const { return {}; }
};

// The back end of this platform.
std::unique_ptr<SerialPort> MakeSystemSerialPort();

// Replaces the process-wide port (closing the old one) — tests put a fake or a
// simulated recorder here. Passing nullptr restores the system back end.
void InstallSerialPort(std::unique_ptr<SerialPort> port);
SerialPort& CurrentSerialPort();

// Replaces the pause used by the port layer; tests that open many ports skip it.
void InstallDelay(std::function<void(int ms)> delay);

// The pause PortOpen makes after the purge and again after the modem lines,
// on a device that has modem lines.
constexpr int PortSettleMs = 100;

bool PortOpen(int number, int baud, bool dtr, bool rts);
// PortOpen in its parts, for a caller that must not be frozen by its pauses:
// PortOpenUnsettled opens, configures and purges; the caller waits
// PortSettleMs, calls PortSetModemLines, and waits PortSettleMs again.
bool PortOpenUnsettled(int number, int baud);
void PortSetModemLines(bool dtr, bool rts);
void PortClose();
void PortPurge();
bool PortRead(std::uint8_t* buffer, std::size_t count);
bool PortWrite(const std::uint8_t* buffer, std::size_t count);
// The open port's device has gone away, or the port refused a write: the
// recorder's line has no flow control, so a port that cannot take a frame has
// lost its device, whether or not its back end can tell a hang-up.
bool PortHungUp();
// Waits without dispatching anything: the caller is frozen meanwhile.
void DelayMs(int ms);

}  // namespace kbln
