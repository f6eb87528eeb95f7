// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Discovery.h"

#include <gtest/gtest.h>

#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"
#include "sim/SimulatedPorts.h"

namespace kbln {
namespace {

// Searches simulated serial ports for a recorder and checks the port found, the link flags and
// what the search reports. The UI callbacks and the delay hook only record their calls, so lines,
// events and pauses can be compared in exact order. The link state and the installed port outlive
// a test, so the fixture resets them before and after each one.
class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLink();
        auto ports = std::make_unique<sim::SimulatedPorts>();
        // Ownership moves to the link below; this pointer lets the tests attach recorders and look
        // at the port until TearDown replaces it.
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
        // The hook captures this fixture and must not remain installed after it is gone.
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

// The half second after the connected line is for the engineer to read it in
// the search window; a search without one goes on at once.
TEST_F(DiscoveryTest, OnlyASearchWindowHoldsTheConnectedLine) {
    ports_->Attach(1, &recorder_);
    const struct {
        bool window;
        std::vector<int> delays;
    } cases[] = {{true, {PortSettleMs, PortSettleMs, 500}}, {false, {PortSettleMs, PortSettleMs}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // The change stays in ui_ for the rest of the loop, so the case without a window has to
        // come last.
        if (!c.window) ui_.ShowSearchWindow = nullptr;
        delays_.clear();
        int port = 0;
        ASSERT_TRUE(FindRecorder(ui_, port));
        EXPECT_EQ(port, 1);
        EXPECT_EQ(lines_.back(), "   ПРИБОР ПОДКЛЮЧЕН К COM1");
        EXPECT_EQ(delays_, c.delays);
        EXPECT_TRUE(Link().LinkOpen);
        // Takes the connection down again, so the next case searches from a closed port and link.
        PortClose();
        Link().LinkOpen = false;
    }
}

TEST_F(DiscoveryTest, NoPortAtAll) {
    int port = -1;
    EXPECT_FALSE(FindRecorder(ui_, port));
    // The output is left alone when nothing is found.
    EXPECT_EQ(port, -1);
    // Sixteen ports with two lines each. A port that does not open is not probed, so no attempt is
    // shown either.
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
    // COM5 was opened earlier in the search, but only the last port tried stays open.
    EXPECT_EQ(ports_->OpenNumber(), 16);
    EXPECT_EQ(lines_.back(), "   Прибор на COM16 не обнаружен");
    // An open port is not enough: with LinkOpen false the exchange fails.
    EXPECT_FALSE(Transact(0, 0, 0));
}

}  // namespace
}  // namespace kbln
