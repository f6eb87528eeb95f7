// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows adapter restart over a device list of the test's own: which
// devices are switched off and on again, and what the class installer is told.
#include "link/UsbPortEnableWin32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kbln {
namespace {

// Runs RestartUsbAdapterWith against a table of fake device-setup functions and checks the calls
// that reach them. The fakes are plain functions with no state of their own, so they share one
// FakeSetup through gSetup, which the fixture sets before each test and clears after it.
// Enumeration stamps a device with its index, the property fake answers from that entry, and a
// parameter call leaves its block pending for the class installer fake, which logs it. Waits are
// recorded rather than slept, except in the last test.
HDEVINFO const kList = reinterpret_cast<HDEVINFO>(0x2A);

struct FakeDevice {
    std::optional<std::string> hardwareIds;   // the property as stored, NULs included; none: unreadable
    std::optional<DWORD> capabilities;        // none: unreadable
};

// The defaulted equality lets a test compare the whole log at once, so the order of the changes is
// checked along with their content.
struct StateChange {
    DWORD device;
    DWORD state;
    bool operator==(const StateChange&) const = default;
};

struct FakeSetup {
    std::vector<FakeDevice> devices;
    bool listRefused = false;
    bool paramsRefused = false;
    GUID askedClass{};
    DWORD askedFlags = 0;
    int destroyed = 0;
    std::vector<StateChange> changes;  // as the class installer carried them out
    std::vector<DWORD> paramSizes, headerSizes, functions, scopes, profiles;
    // The class installer call carries no parameters of its own, so the block set last is kept
    // here, with its device, until that call reads it.
    SP_PROPCHANGE_PARAMS pending{};
    DWORD pendingDevice = 0;
};
FakeSetup* gSetup = nullptr;

// The device's place in the list travels in its Reserved field.
DWORD IndexOf(const SP_DEVINFO_DATA* device) { return static_cast<DWORD>(device->Reserved); }

HDEVINFO WINAPI FakeGetClassDevs(const GUID* setupClass, PCSTR enumerator, HWND window, DWORD flags) {
    EXPECT_EQ(enumerator, nullptr);
    EXPECT_EQ(window, nullptr);
    gSetup->askedClass = *setupClass;
    gSetup->askedFlags = flags;
    return gSetup->listRefused ? INVALID_HANDLE_VALUE : kList;
}
BOOL WINAPI FakeEnumDeviceInfo(HDEVINFO list, DWORD index, PSP_DEVINFO_DATA device) {
    EXPECT_EQ(list, kList);
    // FALSE past the last entry is how the enumeration ends; an empty device list ends it at index
    // 0.
    if (index >= gSetup->devices.size()) return FALSE;
    device->Reserved = index;
    return TRUE;
}
BOOL WINAPI FakeGetDeviceRegistryProperty(HDEVINFO, PSP_DEVINFO_DATA device, DWORD property, PDWORD, PBYTE buffer,
                                          DWORD size, PDWORD) {
    const FakeDevice& d = gSetup->devices[IndexOf(device)];
    if (property == SPDRP_HARDWAREID) {
        EXPECT_EQ(size, 500u);
        // An unreadable property and one larger than the caller's buffer both fail without
        // touching the buffer.
        if (!d.hardwareIds || d.hardwareIds->size() > size) return FALSE;
        std::memcpy(buffer, d.hardwareIds->data(), d.hardwareIds->size());
        return TRUE;
    }
    // Hardware ids and capabilities are the two properties this fake knows; a request for another
    // one fails the test here.
    EXPECT_EQ(property, static_cast<DWORD>(SPDRP_CAPABILITIES));
    if (!d.capabilities || size < sizeof(DWORD)) return FALSE;
    std::memcpy(buffer, &*d.capabilities, sizeof(DWORD));
    return TRUE;
}
BOOL WINAPI FakeSetClassInstallParams(HDEVINFO, PSP_DEVINFO_DATA device, PSP_CLASSINSTALL_HEADER header, DWORD size) {
    // The size is logged before the refusal, so a refused attempt still counts: the refusal test
    // sees two sizes and no changes.
    gSetup->paramSizes.push_back(size);
    if (gSetup->paramsRefused) return FALSE;
    // The copy is capped at the size of pending, so a wrong size shows up in paramSizes instead of
    // overwriting the fields behind it.
    std::memcpy(&gSetup->pending, header, std::min<DWORD>(size, sizeof gSetup->pending));
    gSetup->pendingDevice = IndexOf(device);
    return TRUE;
}
BOOL WINAPI FakeCallClassInstaller(DI_FUNCTION function, HDEVINFO, PSP_DEVINFO_DATA device) {
    const SP_PROPCHANGE_PARAMS& p = gSetup->pending;
    EXPECT_EQ(function, static_cast<DI_FUNCTION>(DIF_PROPERTYCHANGE));
    // The parameters must have been set for the very device the installer is now called on.
    EXPECT_EQ(IndexOf(device), gSetup->pendingDevice);
    gSetup->headerSizes.push_back(p.ClassInstallHeader.cbSize);
    gSetup->functions.push_back(p.ClassInstallHeader.InstallFunction);
    gSetup->scopes.push_back(p.Scope);
    gSetup->profiles.push_back(p.HwProfile);
    gSetup->changes.push_back({IndexOf(device), p.StateChange});
    return TRUE;
}
BOOL WINAPI FakeDestroyDeviceInfoList(HDEVINFO list) {
    EXPECT_EQ(list, kList);
    ++gSetup->destroyed;
    return TRUE;
}

// The initialisers are positional and must follow the member order of Win32DeviceSetupCalls.
constexpr Win32DeviceSetupCalls kFakeSetup{FakeGetClassDevs,          FakeEnumDeviceInfo,
                                           FakeGetDeviceRegistryProperty, FakeSetClassInstallParams,
                                           FakeCallClassInstaller,    FakeDestroyDeviceInfoList};

// A hardware-id property: the ids one after another, each ended by a NUL, and
// a NUL after the last.
std::string Ids(std::initializer_list<const char*> ids) {
    // For the ids "A" and "B" this builds A, NUL, B, NUL, NUL: five bytes, all counted by size(),
    // which the property fake uses as the length to copy.
    std::string property;
    for (const char* id : ids) property.append(id).push_back('\0');
    property.push_back('\0');
    return property;
}

constexpr char kAdapter[] = "USB\\VID_04D8&PID_000A&REV_0001";

class Win32UsbRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSetup = &setup_;
        // Recording the delay keeps the tests quick; one restarted device would otherwise take 3.1
        // seconds.
        ui_.Wait = [this](int ms) { waits_.push_back(ms); };
    }
    void TearDown() override { gSetup = nullptr; }

    FakeSetup setup_;
    UsbRestartUi ui_;
    std::vector<int> waits_;
};

TEST_F(Win32UsbRestartTest, RestartsEveryMatchingAdapterAndNoOther) {
    // An entry's position is the device number expected in the log below. The skipped 0x84 differs
    // from 0x94 in bit 0x10 alone, yet 0x04 lacks that bit too and is restarted, so a clear 0x10
    // is not enough to leave a device out.
    setup_.devices = {
        {Ids({kAdapter, "USB\\VID_04D8&PID_000A"}), 0x94},         // 0: restarted
        {Ids({"USB\\VID_04D8&PID_000A&REV_0002"}), 0x94},          // another revision
        {Ids({"usb\\vid_04d8&pid_000a&rev_0001"}), 0x94},          // spelt otherwise
        {Ids({"USB\\VID_04D8&PID_000A", kAdapter}), 0x94},         // the adapter's id only second
        {Ids({kAdapter}), 0x84},                                   // removable, surprise removal: left alone
        {std::nullopt, 0x94},                                      // no hardware id to read
        {Ids({kAdapter}), std::nullopt},                           // 6: capabilities unreadable, restarted
        {Ids({kAdapter}), 0x04},                                   // 7: restarted
    };
    RestartUsbAdapterWith(kFakeSetup, ui_);
    // Each device is disabled and enabled again before the next one is touched.
    EXPECT_EQ(setup_.changes, (std::vector<StateChange>{{0, DICS_DISABLE},
                                                        {0, DICS_ENABLE},
                                                        {6, DICS_DISABLE},
                                                        {6, DICS_ENABLE},
                                                        {7, DICS_DISABLE},
                                                        {7, DICS_ENABLE}}));
    // Two waits per device, 2000 then 1100 ms, for three devices. The list does not show where a
    // wait falls between the changes.
    EXPECT_EQ(waits_, (std::vector<int>{2000, 1100, 2000, 1100, 2000, 1100}));
    const GUID ports{0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
    EXPECT_TRUE(IsEqualGUID(setup_.askedClass, ports));
    EXPECT_EQ(setup_.askedFlags, static_cast<DWORD>(DIGCF_PRESENT));
    EXPECT_EQ(setup_.destroyed, 1);
    // The property-change parameters: a header of 8 bytes, 20 in all, global scope.
    EXPECT_EQ(setup_.paramSizes, std::vector<DWORD>(6, 20));
    // Six entries are two changes for each of the three restarted devices.
    EXPECT_EQ(setup_.headerSizes, std::vector<DWORD>(6, 8));
    EXPECT_EQ(setup_.functions, std::vector<DWORD>(6, DIF_PROPERTYCHANGE));
    EXPECT_EQ(setup_.scopes, std::vector<DWORD>(6, DICS_FLAG_GLOBAL));
    EXPECT_EQ(setup_.profiles, std::vector<DWORD>(6, 0));
}

TEST_F(Win32UsbRestartTest, ARefusedChangeIsSilentAndStillWaited) {
    setup_.devices = {{Ids({kAdapter}), 0x94}};
    setup_.paramsRefused = true;
    RestartUsbAdapterWith(kFakeSetup, ui_);
    EXPECT_EQ(setup_.paramSizes.size(), 2u);  // disable, then enable, both asked
    EXPECT_TRUE(setup_.changes.empty());      // the installer was never called
    EXPECT_EQ(waits_, (std::vector<int>{2000, 1100}));
    EXPECT_EQ(setup_.destroyed, 1);
}

TEST_F(Win32UsbRestartTest, NothingWithoutAListOrAnAdapter) {
    setup_.listRefused = true;
    RestartUsbAdapterWith(kFakeSetup, ui_);
    EXPECT_EQ(setup_.destroyed, 0);  // no list, nothing to release
    // The same FakeSetup serves the second run, so the count of 1 below comes from that run alone.
    setup_.listRefused = false;
    setup_.devices = {{Ids({"ACPI\\PNP0501"}), 0x00}};
    RestartUsbAdapterWith(kFakeSetup, ui_);
    EXPECT_EQ(setup_.destroyed, 1);
    EXPECT_TRUE(waits_.empty());
    EXPECT_TRUE(setup_.changes.empty());
}

TEST_F(Win32UsbRestartTest, TheDefaultWaitKeepsTheWindowsRunning) {
    setup_.devices = {{Ids({kAdapter}), 0x94}};
    // With no Wait set, the code under test uses its own, so this test really takes over three
    // seconds.
    ui_.Wait = nullptr;
    int pumps = 0;
    ui_.Pump = [&] { ++pumps; };
    const ULONGLONG start = GetTickCount64();
    RestartUsbAdapterWith(kFakeSetup, ui_);
    // 3100 is the sum of the two waits for one device, 2000 + 1100 ms.
    EXPECT_GE(GetTickCount64() - start, 3100u);
    // More than ten calls shows that Pump runs repeatedly during a wait; one call per wait would
    // give two.
    EXPECT_GT(pumps, 10);
}

}  // namespace
}  // namespace kbln
