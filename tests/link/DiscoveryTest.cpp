#include "link/Discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"
#include "link/UsbPortEnable.h"
#include "sim/SimulatedPorts.h"
#include "support/TempFolder.h"

namespace kbln {
namespace {

class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLink();
        auto ports = std::make_unique<sim::SimulatedPorts>();
        ports_ = ports.get();
        InstallSerialPort(std::move(ports));
        InstallDelay([this](int ms) { delays_.push_back(ms); });
        ui_.ShowSearchWindow = [this] { events_.push_back("show"); };
        ui_.AddSearchLine = [this](const std::string& line) { lines_.push_back(line); };
        ui_.ShowSearchAttempt = [this](int n) { events_.push_back("attempt " + std::to_string(n)); };
        ui_.Pump = [this] { events_.push_back("pump"); };
    }
    void TearDown() override {
        InstallSerialPort(nullptr);
        InstallDelay(nullptr);
        ResetLink();
    }

    sim::RecorderModel recorder_;
    sim::SimulatedPorts* ports_ = nullptr;
    SearchUi ui_;
    std::vector<std::string> lines_, events_;
    std::vector<int> delays_;
};

TEST_F(DiscoveryTest, FindsTheRecorderBehindAMissingAndASilentPort) {
    ports_->Attach(2, nullptr);  // present, never answers
    ports_->Attach(3, &recorder_);
    int port = 0;
    ASSERT_TRUE(FindRecorder(ui_, port));
    EXPECT_EQ(port, 3);
    const std::vector<std::string> expected{
        "Проверка наличия COM1",     " COM1 недоступен",
        "Проверка наличия COM2",     " COM2 открыт",
        "  Поиск прибора на COM2",   "   Прибор на COM2 не обнаружен",
        "Проверка наличия COM3",     " COM3 открыт",
        "  Поиск прибора на COM3",   "   ПРИБОР ПОДКЛЮЧЕН К COM3",
    };
    EXPECT_EQ(lines_, expected);
    EXPECT_TRUE(Link().LinkOpen);
    EXPECT_FALSE(Link().SearchActive);
    EXPECT_EQ(ports_->OpenNumber(), 3);
    EXPECT_TRUE(ports_->Dtr());
    EXPECT_FALSE(ports_->Rts());
    // Full from each probe on, past full after success; repainted once, then half a second.
    const std::vector<std::string> ui{"show", "attempt 1", "attempt 1", "attempt 0", "pump"};
    EXPECT_EQ(events_, ui);
    EXPECT_EQ(delays_.back(), 500);
}

TEST_F(DiscoveryTest, NoPortAtAll) {
    int port = -1;
    EXPECT_FALSE(FindRecorder(ui_, port));
    EXPECT_EQ(port, -1);
    ASSERT_EQ(lines_.size(), 32u);
    EXPECT_EQ(lines_[30], "Проверка наличия COM16");
    EXPECT_EQ(lines_[31], " COM16 недоступен");
    EXPECT_FALSE(Link().LinkOpen);
    EXPECT_FALSE(Link().SearchActive);
    EXPECT_EQ(events_, std::vector<std::string>{"show"});
}

TEST_F(DiscoveryTest, SilentPortsLeaveTheLastOneOpenAndTheLinkClosed) {
    ports_->Attach(5, nullptr);
    ports_->Attach(16, nullptr);
    ports_->Attach(17, &recorder_);  // beyond the search
    int port = 0;
    EXPECT_FALSE(FindRecorder(ui_, port));
    EXPECT_FALSE(Link().LinkOpen);
    EXPECT_EQ(ports_->OpenNumber(), 16);
    EXPECT_EQ(lines_.back(), "   Прибор на COM16 не обнаружен");
    EXPECT_FALSE(Transact(0, 0, 0));
}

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
    EXPECT_EQ(waits_, (std::vector<int>{2000, 1100, 2000, 1100}));
    EXPECT_EQ(Authorized(a), "1");  // switched off, then on again last
    EXPECT_EQ(Authorized(b), "1");
    for (const auto& other : others) EXPECT_EQ(Authorized(other), "untouched");
}

TEST_F(UsbRestartTest, QuietWithoutDevicesOrRights) {
    ui_.DevicesDir = (root_ / "absent").string();
    RestartUsbAdapter(ui_);
    const auto locked = Device("1-1", "04d8", "000a", "0001");
    std::filesystem::remove(locked / "authorized");
    std::filesystem::create_directory(locked / "authorized");  // cannot be written as a file
    ui_.DevicesDir = root_.string();
    RestartUsbAdapter(ui_);
    EXPECT_TRUE(waits_.empty());
}

TEST_F(UsbRestartTest, TheDefaultWaitKeepsTheWindowsRunning) {
    Device("1-1", "04d8", "000a", "0001");
    ui_.Wait = nullptr;
    int pumps = 0;
    ui_.Pump = [&] { ++pumps; };
    const auto start = std::chrono::steady_clock::now();
    RestartUsbAdapter(ui_);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3100));
    EXPECT_GT(pumps, 10);
}

}  // namespace
}  // namespace kbln
