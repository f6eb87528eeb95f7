#include "link/PortNames.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kbln {

namespace fs = std::filesystem;

namespace {

constexpr int kHighestResolvedNumber = 255;

std::string EntryName(int number) { return "COM" + std::to_string(number); }

// Device names with the given prefix, ordered by their trailing number.
std::vector<std::string> DevicesWithPrefix(const std::string& devices, const std::string& prefix) {
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(devices, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
        const std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
        found.emplace_back(std::stol(digits), entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(std::move(f.second));
    return paths;
}

// Linux lists 4 to 32 ttyS devices whether or not a UART stands behind them;
// sysfs tells the real ones by a non-zero port type.
bool HasRealUart(const std::string& ttyClass, const std::string& devicePath) {
    std::ifstream type(fs::path(ttyClass) / fs::path(devicePath).filename() / "type");
    int value = 0;
    return type >> value && value != 0;
}

bool IsRegistered(const fs::path& dir, int number) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(dir / EntryName(number), ec));
}

}  // namespace

std::string DefaultPortRegistryDir() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return (fs::path(runtime) / "kbln04" / "ports").string();
    return "/tmp/kbln04-" + std::to_string(::getuid()) + "/ports";
}

std::string PortRegistryDir() {
    if (const char* dir = std::getenv("KBLN04_PORT_DIR"); dir && *dir) return dir;
    return DefaultPortRegistryDir();
}

PortTree SystemPortTree() { return {"/dev", "/sys/class/tty", DefaultPortRegistryDir()}; }

std::vector<std::string> PresentSerialDevices(const PortTree& tree) {
    std::vector<std::string> devices = DevicesWithPrefix(tree.devices, "ttyACM");
    for (auto& usb : DevicesWithPrefix(tree.devices, "ttyUSB")) devices.push_back(std::move(usb));
    for (auto& onboard : DevicesWithPrefix(tree.devices, "ttyS"))
        if (HasRealUart(tree.ttyClass, onboard)) devices.push_back(std::move(onboard));
    return devices;
}

std::string ResolvePortPath(int number, const PortTree& tree) {
    const fs::path registry = tree.registry;
    if (IsRegistered(registry, number)) return (registry / EntryName(number)).string();
    // Count the free numbers below this one: that is its place among the devices.
    std::size_t place = 0;
    for (int n = 1; n < number && n <= kHighestResolvedNumber; ++n)
        if (!IsRegistered(registry, n)) ++place;
    const std::vector<std::string> devices = PresentSerialDevices(tree);
    return place < devices.size() ? devices[place] : std::string{};
}

std::string ResolvePortPath(int number) {
    if (const char* dir = std::getenv("KBLN04_PORT_DIR"); dir && *dir)
        return (fs::path(dir) / EntryName(number)).string();
    return ResolvePortPath(number, SystemPortTree());
}

}  // namespace kbln
