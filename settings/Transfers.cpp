#include "settings/Transfers.h"

#include <algorithm>

#include "link/Commands.h"
#include "settings/Layout.h"

namespace kbln {

namespace {
int Percent(int address) { return address * 100 / SettingsAddr::TransferLimit; }
}  // namespace

bool ReadSettingsArea(SettingsImage& image, const TransferUi& ui, int* failedAddress) {
    auto& bytes = image.Bytes();
    for (int a = 0; a < SettingsAddr::TransferLimit; a += 8) {
        std::array<std::uint8_t, 8> block{};
        const bool ok = ReadBlock8(MemSpace::Settings, static_cast<std::uint16_t>(a), block);
        ui.Position(Percent(a));
        if (!ok) {
            if (failedAddress) *failedAddress = a;
            ui.Position(0);
            return false;
        }
        std::copy(block.begin(), block.end(), bytes.begin() + a);
        ui.Dispatch();
    }
    ui.Position(0);
    return true;
}

bool WriteSettingsArea(SettingsImage& image, const TransferUi& ui, int* failedAddress) {
    const auto& b = image.Bytes();
    for (int a = 0; a < SettingsAddr::TransferLimit; a += 4) {
        const std::uint32_t value = b[a] | b[a + 1] << 8 | b[a + 2] << 16 | static_cast<std::uint32_t>(b[a + 3]) << 24;
        const bool ok = WriteDword(MemSpace::Settings, static_cast<std::uint16_t>(a), value);
        ui.Position(Percent(a));
        if (!ok) {
            if (failedAddress) *failedAddress = a;
            ui.Position(0);
            return false;
        }
        ui.Dispatch();
    }
    ui.Position(0);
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
