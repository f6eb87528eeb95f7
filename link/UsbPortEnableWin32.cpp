// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows restart of the recorder's USB serial adapter, through the
// device setup calls and the class installer of the ports class.
#include "link/UsbPortEnableWin32.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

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

// The present devices of the ports class, released however the search ends.
class DeviceList {
public:
    DeviceList(const Win32DeviceSetupCalls& calls)
        : calls_(calls), list_(calls.GetClassDevs(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT)) {}
    ~DeviceList() {
        if (list_ != INVALID_HANDLE_VALUE) calls_.DestroyDeviceInfoList(list_);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;
    HDEVINFO get() const { return list_; }

private:
    const Win32DeviceSetupCalls& calls_;
    HDEVINFO list_;
};

// Waits on the system tick counter, dispatching the window messages meanwhile.
void PumpingWait(const UsbRestartUi& ui, int ms) {
    if (ui.Wait) return ui.Wait(ms);
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
    while (GetTickCount64() < end) {
        if (ui.Pump) ui.Pump();
        Sleep(10);
    }
}

std::optional<std::string> ReadFirstHardwareId(const Win32DeviceSetupCalls& calls, HDEVINFO list,
                                               SP_DEVINFO_DATA& device) {
    std::array<char, kHardwareIdBufferSize> property{};
    if (!calls.GetDeviceRegistryProperty(list, &device, SPDRP_HARDWAREID, nullptr,
                                           reinterpret_cast<BYTE*>(property.data()), property.size(), nullptr))
        return std::nullopt;
    // The property is a list of ids; the first one ends at the first NUL.
    return std::string(property.data(), strnlen(property.data(), property.size()));
}

std::optional<std::uint32_t> ReadCapabilities(const Win32DeviceSetupCalls& calls, HDEVINFO list,
                                              SP_DEVINFO_DATA& device) {
    DWORD capabilities = 0;
    if (!calls.GetDeviceRegistryProperty(list, &device, SPDRP_CAPABILITIES, nullptr,
                                           reinterpret_cast<BYTE*>(&capabilities), sizeof capabilities, nullptr))
        return std::nullopt;
    return capabilities;
}

// Disables or enables the device in every hardware profile through its class
// installer; a refusal is silent, the search follows in any case.
void ChangeDeviceState(const Win32DeviceSetupCalls& calls, HDEVINFO list, SP_DEVINFO_DATA& device, DWORD state) {
    SP_PROPCHANGE_PARAMS change{};
    change.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    change.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
    change.StateChange = state;
    change.Scope = DICS_FLAG_GLOBAL;
    change.HwProfile = 0;
    if (calls.SetClassInstallParams(list, &device, &change.ClassInstallHeader, sizeof change))
        calls.CallClassInstaller(DIF_PROPERTYCHANGE, list, &device);
}

}  // namespace

void RestartUsbAdapter(const UsbRestartUi& ui) { RestartUsbAdapterWith(Win32DeviceSetupCalls{}, ui); }

void RestartUsbAdapterWith(const Win32DeviceSetupCalls& calls, const UsbRestartUi& ui) {
    const DeviceList list(calls);
    if (list.get() == INVALID_HANDLE_VALUE) return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; calls.EnumDeviceInfo(list.get(), index, &device); ++index) {
        const std::optional<std::string> id = ReadFirstHardwareId(calls, list.get(), device);
        if (!id || *id != kAdapterHardwareId) continue;
        // "Removable, surprise removal allowed" and nothing else is left alone. A
        // matching device whose capabilities cannot be read is restarted: the
        // restart is what brings a hung adapter back.
        if (ReadCapabilities(calls, list.get(), device) == kRemovableSurpriseRemovalOnly) continue;
        ChangeDeviceState(calls, list.get(), device, DICS_DISABLE);
        PumpingWait(ui, kOffMs);
        ChangeDeviceState(calls, list.get(), device, DICS_ENABLE);
        PumpingWait(ui, kOnMs);
    }
}

}  // namespace kbln
