// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/UsbPortEnable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace kbln {
namespace {

// Runs RestartUsbAdapter on a temporary folder in place of the sysfs device tree, so no real
// adapter is touched. Device lays out one fake device, the restart scans DevicesDir, and
// Authorized reads back what was left in the switch file. Waits are recorded in waits_ instead of
// slept, except in the last test, which runs in real time.
class UsbRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = folder_.Path();
        ui_.DevicesDir = root_.string();
        ui_.Wait = [this](int ms) { waits_.push_back(ms); };
    }
    // A device folder as sysfs lays it out.
    std::filesystem::path Device(const std::string& name, const std::string& vendor, const std::string& product,
                                 const std::string& revision) {
        const auto dir = root_ / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "idVendor") << vendor << "\n";
        std::ofstream(dir / "idProduct") << product << "\n";
        std::ofstream(dir / "bcdDevice") << revision << "\n";
        // Neither switch value, so a write to a device that should be left alone shows up.
        std::ofstream(dir / "authorized") << "untouched\n";
        return dir;
    }
    static std::string Authorized(const std::filesystem::path& dir) {
        std::ifstream in(dir / "authorized");
        std::string s;
        in >> s;
        return s;
    }

    test::TempFolder folder_;
    std::filesystem::path root_;
    UsbRestartUi ui_;
    std::vector<int> waits_;
};

TEST_F(UsbRestartTest, RestartsEveryMatchingAdapterAndNoOther) {
    const auto a = Device("1-1", "04d8", "000a", "0001");
    const auto b = Device("2-3", "04d8", "000a", "0001");
    const std::filesystem::path others[] = {
        Device("1-2", "04d8", "000a", "0002"),  // another revision
        Device("1-4", "04D8", "000A", "0001"),  // spelt otherwise
        Device("1-5", "04d8", "000b", "0001"),  // another product
    };
    RestartUsbAdapter(ui_);
    // Two matching adapters, each with a 2000 ms and a 1100 ms wait. Both give the same pair, so
    // the order in which the folders are found does not matter.
    EXPECT_EQ(waits_, (std::vector<int>{2000, 1100, 2000, 1100}));
    EXPECT_EQ(Authorized(a), "1");  // switched off, then on again last
    EXPECT_EQ(Authorized(b), "1");
    for (const auto& other : others) EXPECT_EQ(Authorized(other), "untouched");
}

TEST_F(UsbRestartTest, QuietWithoutDevicesOrRights) {
    ui_.DevicesDir = (root_ / "absent").string();
    RestartUsbAdapter(ui_);
    const auto locked = Device("1-1", "04d8", "000a", "0001");
    // A folder in place of the file makes opening it for writing fail even for root, whom
    // permission bits would not stop.
    std::filesystem::remove(locked / "authorized");
    std::filesystem::create_directory(locked / "authorized");  // cannot be written as a file
    ui_.DevicesDir = root_.string();
    RestartUsbAdapter(ui_);
    // waits_ gathers over both calls, so neither may have waited.
    EXPECT_TRUE(waits_.empty());
}

TEST_F(UsbRestartTest, TheDefaultWaitKeepsTheWindowsRunning) {
    Device("1-1", "04d8", "000a", "0001");
    ui_.Wait = nullptr;
    int pumps = 0;
    ui_.Pump = [&] { ++pumps; };
    const auto start = std::chrono::steady_clock::now();
    RestartUsbAdapter(ui_);
    // 2000 + 1100 ms for the one adapter.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3100));
    EXPECT_GT(pumps, 10);
}

}  // namespace
}  // namespace kbln
