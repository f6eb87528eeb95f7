// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/UsbPortEnable.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kbln {

namespace {

namespace fs = std::filesystem;

constexpr int kOffMs = 2000;
constexpr int kOnMs = 1100;

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The adapter's vendor, product and revision, as sysfs spells them.
bool IsRecorderAdapter(const fs::path& device) {
    return FirstLine(device / "idVendor") == "04d8" && FirstLine(device / "idProduct") == "000a" &&
           FirstLine(device / "bcdDevice") == "0001";
}

// Linux switches a USB device off and on through its "authorized" file.
bool Authorize(const fs::path& device, bool on) {
    std::ofstream out(device / "authorized");
    out << (on ? "1" : "0");
    out.flush();
    return static_cast<bool>(out);
}

void PumpingWait(const UsbRestartUi& ui, int ms) {
    if (ui.Wait) return ui.Wait(ms);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (ui.Pump) ui.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

void RestartUsbAdapter(const UsbRestartUi& ui) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ui.DevicesDir, ec)) {
        const fs::path device = entry.path();
        if (!IsRecorderAdapter(device)) continue;
        if (!Authorize(device, false)) continue;  // no right to: leave it be
        PumpingWait(ui, kOffMs);
        Authorize(device, true);
        PumpingWait(ui, kOnMs);
    }
}

}  // namespace kbln
