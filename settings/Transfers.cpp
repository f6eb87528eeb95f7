// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Transfers.h"

#include <algorithm>

#include "link/Commands.h"
#include "settings/Layout.h"
#include "settings/WriteJournal.h"

namespace kbln {

namespace {

// Runs one request for each address 0, step, 2 step, ... below the transfer
// limit, with the progress position after each and the message pump after
// each that went through; stops at the first failure, or before a request
// when asked to (that address counts as the failed one).
template <typename Request>
bool EachRequest(int step, const TransferUi& ui, int* failedAddress, Request request) {
    for (int a = 0; a < SettingsAddr::TransferLimit; a += step) {
        const bool ok = !ui.Stopping() && request(a);
        ui.Position(a * 100 / SettingsAddr::TransferLimit);
        if (!ok) {
            if (failedAddress) *failedAddress = a;
            ui.Position(0);
            return false;
        }
        ui.Dispatch();
    }
    ui.Position(0);
    return true;
}

}  // namespace

bool ReadSettingsArea(SettingsImage& image, const TransferUi& ui, int* failedAddress) {
    return EachRequest(8, ui, failedAddress, [&image](int a) {
        std::array<std::uint8_t, 8> block{};
        if (!ReadBlock8(MemSpace::Settings, static_cast<std::uint16_t>(a), block)) return false;
        std::copy(block.begin(), block.end(), image.Bytes().begin() + a);
        return true;
    });
}

bool WriteSettingsArea(SettingsImage& image, const TransferUi& ui, int* failedAddress) {
    NoteWriteBegun(image);
    const auto& b = image.Bytes();
    const bool ok = EachRequest(4, ui, failedAddress, [&b](int a) {
        const std::uint32_t value = b[a] | b[a + 1] << 8 | b[a + 2] << 16 | static_cast<std::uint32_t>(b[a + 3]) << 24;
        return WriteDword(MemSpace::Settings, static_cast<std::uint16_t>(a), value);
    });
    if (!ok) return false;
    NoteWriteEnded();
    image.SettingsPending = false;
    return true;
}

StartupRead ReadSettingsAtStartup(SettingsImage& image, const TransferUi& ui) {
    std::int32_t head = 0;
    if (!ReadDword(MemSpace::Settings, SettingsAddr::SettingsAreaHead, head)) return StartupRead::Failed;
    if (head == -1) return StartupRead::Blank;
    if (!ReadSettingsArea(image, ui)) return StartupRead::Failed;
    image.SettingsModified = image.SettingsPending = false;
    return StartupRead::Read;
}

bool LoadSettingsFromRecorder(SettingsImage& image, const TransferUi& ui, int* failedAddress) {
    const bool ok = ReadSettingsArea(image, ui, failedAddress);
    image.SettingsModified = true;
    image.SettingsPending = !ok;
    return ok;
}

void EraseSettingsImage(SettingsImage& image) { image.Bytes().fill(0xFF); }

}  // namespace kbln
