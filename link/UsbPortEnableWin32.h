// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows restart of the recorder's USB serial adapter over the device
// setup calls, replaceable so that a test can stand in for the device list.

#include <windows.h>
#include <setupapi.h>

#include "link/UsbPortEnable.h"

namespace kbln {

struct Win32DeviceSetupCalls {
    decltype(&::SetupDiGetClassDevsA) GetClassDevs = &::SetupDiGetClassDevsA;
    decltype(&::SetupDiEnumDeviceInfo) EnumDeviceInfo = &::SetupDiEnumDeviceInfo;
    decltype(&::SetupDiGetDeviceRegistryPropertyA) GetDeviceRegistryProperty = &::SetupDiGetDeviceRegistryPropertyA;
    decltype(&::SetupDiSetClassInstallParamsA) SetClassInstallParams = &::SetupDiSetClassInstallParamsA;
    decltype(&::SetupDiCallClassInstaller) CallClassInstaller = &::SetupDiCallClassInstaller;
    decltype(&::SetupDiDestroyDeviceInfoList) DestroyDeviceInfoList = &::SetupDiDestroyDeviceInfoList;
};

// RestartUsbAdapter over the given calls.
void RestartUsbAdapterWith(const Win32DeviceSetupCalls& calls, const UsbRestartUi& ui);

}  // namespace kbln
