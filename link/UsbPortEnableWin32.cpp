// The Windows restart of the recorder's USB serial adapter, through the
// device setup calls and the class installer of the ports class.
#include <windows.h>
#include <setupapi.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "link/UsbPortEnable.h"

namespace kbln {

namespace {

// The adapter's first hardware id, compared character for character.
constexpr char kAdapterHardwareId[] = "USB\\VID_04D8&PID_000A&REV_0001";
// The device setup class of serial and parallel ports.
constexpr GUID kPortsClass{0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
constexpr std::uint32_t kRemovableSurpriseRemovalOnly = 0x84;
constexpr std::size_t kHardwareIdBufferSize = 500;
constexpr int kOffMs = 2000;
constexpr int kOnMs = 1100;

struct DeviceListReleaser {
    void operator()(void* list) const { SetupDiDestroyDeviceInfoList(list); }
};
using DeviceList = std::unique_ptr<void, DeviceListReleaser>;

// Waits on the system tick counter, dispatching the window messages meanwhile.
void PumpingWait(const UsbRestartUi& ui, int ms) {
    if (ui.Wait) return ui.Wait(ms);
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
    while (GetTickCount64() < end) {
        if (ui.Pump) ui.Pump();
        Sleep(10);
    }
}

std::optional<std::string> ReadFirstHardwareId(HDEVINFO list, SP_DEVINFO_DATA& device) {
    std::array<char, kHardwareIdBufferSize> property{};
    if (!SetupDiGetDeviceRegistryPropertyA(list, &device, SPDRP_HARDWAREID, nullptr,
                                           reinterpret_cast<BYTE*>(property.data()), property.size(), nullptr))
        return std::nullopt;
    // The property is a list of ids; the first one ends at the first NUL.
    return std::string(property.data(), strnlen(property.data(), property.size()));
}

std::optional<std::uint32_t> ReadCapabilities(HDEVINFO list, SP_DEVINFO_DATA& device) {
    DWORD capabilities = 0;
    if (!SetupDiGetDeviceRegistryPropertyA(list, &device, SPDRP_CAPABILITIES, nullptr,
                                           reinterpret_cast<BYTE*>(&capabilities), sizeof capabilities, nullptr))
        return std::nullopt;
    return capabilities;
}

// Disables or enables the device in every hardware profile through its class
// installer; a refusal is silent, the search follows in any case.
void ChangeDeviceState(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD state) {
    SP_PROPCHANGE_PARAMS change{};
    change.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    change.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
    change.StateChange = state;
    change.Scope = DICS_FLAG_GLOBAL;
    change.HwProfile = 0;
    if (SetupDiSetClassInstallParamsA(list, &device, &change.ClassInstallHeader, sizeof change))
        SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, list, &device);
}

}  // namespace

void RestartUsbAdapter(const UsbRestartUi& ui) {
    HDEVINFO present = SetupDiGetClassDevsA(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (present == INVALID_HANDLE_VALUE) return;
    const DeviceList list(present);  // released however the loop ends
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(list.get(), index, &device); ++index) {
        const std::optional<std::string> id = ReadFirstHardwareId(list.get(), device);
        if (!id || *id != kAdapterHardwareId) continue;
        // "Removable, surprise removal allowed" and nothing else is left alone. A
        // matching device whose capabilities cannot be read is restarted: the
        // restart is what brings a hung adapter back.
        if (ReadCapabilities(list.get(), device) == kRemovableSurpriseRemovalOnly) continue;
        ChangeDeviceState(list.get(), device, DICS_DISABLE);
        PumpingWait(ui, kOffMs);
        ChangeDeviceState(list.get(), device, DICS_ENABLE);
        PumpingWait(ui, kOnMs);
    }
}

}  // namespace kbln
