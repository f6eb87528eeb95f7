// COM n on a machine without a named port folder: the per-user registrations
// and the present serial devices, on a small fake device and sysfs tree.

#include "link/PortNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace kbln {
namespace {

namespace fs = std::filesystem;

class PortNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree_ = {folder_ / "dev", folder_ / "sys/class/tty", folder_ / "run/kbln04/ports"};
        for (const char* name : {"ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttyUSB1", "ttyUSB0", "ttyACM10", "ttyACM2",
                                 "ttyACM0", "ttyACM", "ttyACMx", "ttyUSB0.old", "tty1", "console"})
            Make(tree_.devices + "/" + name);
        // ttyS1 has no UART behind it, ttyS2 says nothing.
        for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, {"ttyS1", "0"}, {"ttyS10", "4"}})
            Make(tree_.ttyClass + "/" + name + "/type", type);
        fs::create_directories(tree_.registry);
    }
    static void Make(const std::string& path, const std::string& text = "") {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    void Register(int number) {
        fs::create_symlink("/dev/pts/99", tree_.registry + "/COM" + std::to_string(number));
    }
    std::string Device(const std::string& name) const { return tree_.devices + "/" + name; }
    std::string Registered(int number) const { return tree_.registry + "/COM" + std::to_string(number); }

    test::TempFolder folder_;
    PortTree tree_;
};

TEST_F(PortNamesTest, UsbAdaptersComeFirstThenOnBoardPortsWithAUart) {
    const std::vector<std::string> expected{Device("ttyACM0"), Device("ttyACM2"), Device("ttyACM10"),
                                            Device("ttyUSB0"), Device("ttyUSB1"), Device("ttyS0"),
                                            Device("ttyS10")};
    EXPECT_EQ(PresentSerialDevices(tree_), expected);
    for (std::size_t n = 1; n <= expected.size(); ++n) EXPECT_EQ(ResolvePortPath(static_cast<int>(n), tree_), expected[n - 1]);
    EXPECT_EQ(ResolvePortPath(8, tree_), "");
}

// A registered alias takes its number; the devices keep their order on the
// numbers that are left.
TEST_F(PortNamesTest, ARegisteredPortWinsItsNumber) {
    Register(2);  // a dangling link counts too: it is what the user set up
    Register(9);
    const std::string expected[] = {Device("ttyACM0"), Registered(2),   Device("ttyACM2"), Device("ttyACM10"),
                                    Device("ttyUSB0"), Device("ttyUSB1"), Device("ttyS0"), Device("ttyS10"),
                                    Registered(9),     ""};
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(ResolvePortPath(n, tree_), expected[n - 1]) << "COM" << n;
}

TEST_F(PortNamesTest, AMachineWithoutSerialDevices) {
    tree_.devices = folder_ / "absent";
    Register(3);
    EXPECT_TRUE(PresentSerialDevices(tree_).empty());
    EXPECT_EQ(ResolvePortPath(1, tree_), "");
    EXPECT_EQ(ResolvePortPath(3, tree_), Registered(3));
}

}  // namespace
}  // namespace kbln
