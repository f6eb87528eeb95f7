// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/COM_PORT.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace kbln {

namespace {

constexpr std::array kBaudTable{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                19200, 38400, 56000, 57600, 115200, 128000, 256000};

struct PortLayer {
    std::unique_ptr<SerialPort> port = MakeSystemSerialPort();
    std::function<void(int)> delay;
    // Kept here because a back end may be unable to report a hang-up; PortHungUp combines both
    // signs.
    bool writeRefused = false;  // since the port was opened
};

PortLayer& Layer() {
    static PortLayer layer;
    return layer;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

bool IsSupportedBaud(int baud) {
    return std::find(kBaudTable.begin(), kBaudTable.end(), baud) != kBaudTable.end();
}

ReadTimeouts TimeoutsForBaud(int baud) {
    // At 9600 baud a byte is allowed 40000 / 9600 + 1 = 5 ms. The 1 keeps the allowance above zero
    // at 115200, where the division gives 0. A baud of 0 must not get here; PortOpenUnsettled
    // checks the table first.
    return ReadTimeouts{200, 40000 / baud + 1, 200};
}

void InstallSerialPort(std::unique_ptr<SerialPort> port) {
    auto& layer = Layer();
    // The old port is closed before its owner is replaced, and the new one starts without a
    // remembered refusal.
    layer.port->Close();
    layer.port = port ? std::move(port) : MakeSystemSerialPort();
    layer.writeRefused = false;
}

SerialPort& CurrentSerialPort() { return *Layer().port; }

std::string SerialPort::OpenFailureHint() const {
    const OpenFailure failure = LastOpenFailure();
    switch (failure.trouble) {
        case OpenTrouble::NoAccess: return "    нет доступа к " + failure.device + ": нужно членство в группе dialout";
        case OpenTrouble::Busy: return "    " + failure.device + " занят другой программой";
        case OpenTrouble::Other: break;
    }
    return {};
}

void InstallDelay(std::function<void(int)> delay) { Layer().delay = std::move(delay); }

void DelayMs(int ms) {
    if (ms <= 0) return;
    auto& delay = Layer().delay;
    if (delay)
        delay(ms);
    else
        SleepMs(ms);
}

// The pauses give the adapter and the recorder behind it time to settle:
// first on the newly set line, then on the new DTR and RTS, before the first
// frame. A line driver fed from DTR, or an adapter that wakes or resets what
// is behind it when DTR moves, needs that time. A pseudo-terminal has no such
// lines, and its line settings reach nothing at the far end: it opens without
// them.
bool PortOpen(int number, int baud, bool dtr, bool rts) {
    if (!PortOpenUnsettled(number, baud)) return false;
    const int settleMs = CurrentSerialPort().HasModemLines() ? PortSettleMs : 0;
    DelayMs(settleMs);
    PortSetModemLines(dtr, rts);
    DelayMs(settleMs);
    return true;
}

bool PortOpenUnsettled(int number, int baud) {
    SerialPort& port = CurrentSerialPort();
    // An open port is refused, not reopened, so callers switching ports call PortClose first.
    if (port.IsOpen() || number < 1 || number > 255 || !IsSupportedBaud(baud)) return false;
    if (!port.Open(number, baud, TimeoutsForBaud(baud))) return false;
    Layer().writeRefused = false;
    port.Purge();
    return true;
}

void PortSetModemLines(bool dtr, bool rts) {
    SerialPort& port = CurrentSerialPort();
    if (port.IsOpen()) port.SetModemLines(dtr, rts);
}

void PortClose() {
    CurrentSerialPort().Close();
    Layer().writeRefused = false;
}

void PortPurge() {
    SerialPort& port = CurrentSerialPort();
    if (port.IsOpen()) port.Purge();
}

bool PortRead(std::uint8_t* buffer, std::size_t count) {
    if (count == 0) return true;
    SerialPort& port = CurrentSerialPort();
    return port.IsOpen() && port.Read(buffer, count);
}

bool PortWrite(const std::uint8_t* buffer, std::size_t count) {
    if (count == 0) return true;
    SerialPort& port = CurrentSerialPort();
    if (!port.IsOpen()) return false;
    if (port.Write(buffer, count)) return true;
    Layer().writeRefused = true;
    return false;
}

bool PortHungUp() {
    const SerialPort& port = CurrentSerialPort();
    return port.IsOpen() && (port.HungUp() || Layer().writeRefused);
}

}  // namespace kbln
