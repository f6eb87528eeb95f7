// SPDX-License-Identifier: GPL-3.0-or-later
// Times the three long transfers against kbln04-sim paced like a 38400 baud
// line, each as a ratio to the line's own limit of 22 byte times a request:
// the settings read (618 requests), the settings write (1235) and the storage
// readout (8192 block reads and the copies and resets around them).

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "settings/StorageDump.h"
#include "settings/Transfers.h"
#include "sim/SimProcess.h"

namespace {

using namespace kbln;
using Clock = std::chrono::steady_clock;

constexpr int kCom = 7;
constexpr double kLineLimitMs = 22.0 * 11.0 / 38400.0 * 1000.0;
const char* const kChannelNames[SettingsAddr::ChannelCount] = {"ПУСК", "СТОП", "A", "", "Б1", "x", "yz"};

// The settings the simulator starts from: the channel names above.
SettingsImage BenchSettings() {
    SettingsImage image;
    for (int k = 0; k < SettingsAddr::ChannelCount; ++k)
        image.PutString(SettingsAddr::ChannelName(k), Utf8ToCp1251(kChannelNames[k]), SettingsAddr::ChannelNameMax);
    return image;
}

// The readout's requests besides the 8192 block reads: the bracket, each
// name read (a length, then the characters in one block when there are any)
// and written (a length, then one byte a character), five counters and the
// log index read and written, the stamp (two double words), and the resets
// (two counters, fourteen histogram counts and a stamp of two double words).
int ReadoutRequests() {
    int requests = 2 + 8192;
    for (const char* name : kChannelNames) {
        const auto length = static_cast<int>(Utf8ToCp1251(name).size());
        requests += 1 + (length > 0 ? 1 : 0) + 1 + length;
    }
    return requests + 2 * RamAddr::RamCounterCount + 2 + 2 + (2 + StorageAddr::HistogramCounts + 2);
}

struct Timing {
    const char* what;
    int requests;
    double seconds;
};

void Report(const Timing& t) {
    const double limit = t.requests * kLineLimitMs / 1000.0;
    std::printf("%-16s %5d requests  %7.2f s  (line limit %6.2f s)  ratio %.3f  (target <= 1.02)\n", t.what, t.requests,
                t.seconds, limit, t.seconds / limit);
}

template <typename Transfer>
double SecondsOf(Transfer transfer) {
    const auto start = Clock::now();
    if (!transfer()) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kbln04-bench-transfer PATH/TO/kbln04-sim\n");
        return 2;
    }
    char pattern[] = "/tmp/kbln04-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::string dir = pattern;
    ::setenv("KBLN04_PORT_DIR", pattern, 1);
    {
        const SettingsImage start = BenchSettings();
        std::ofstream(dir + "/bench.krn", std::ios::binary)
            .write(reinterpret_cast<const char*>(start.Bytes().data()), SettingsAddr::FileBytes);
    }
    sim::SimProcess simulator(argv[1], dir);
    std::string error;
    if (!simulator.Start(kCom, {"--pace", "38400", "--settings", dir + "/bench.krn"}, error) ||
        !PortOpen(kCom, 38400, true, false)) {
        std::fprintf(stderr, "%s\n", error.empty() ? "cannot open the simulated recorder" : error.c_str());
        std::filesystem::remove_all(dir);
        return 1;
    }
    Link().LinkOpen = true;
    SettingsImage image;
    const TransferUi ui;
    const Timing timings[] = {
        {"read-settings", SettingsReadRequests, SecondsOf([&] { return ReadSettingsArea(image, ui); })},
        {"write-settings", SettingsWriteRequests, SecondsOf([&] { return WriteSettingsArea(image, ui); })},
        {"dump", ReadoutRequests(), SecondsOf([&] {
             return ReadStorageToFile(dir + "/bench.nkp", ui).kind == ReadoutOutcome::Kind::Done;
         })},
    };
    PortClose();
    std::filesystem::remove_all(dir);
    int failed = 0;
    for (const Timing& t : timings) {
        if (t.seconds < 0) {
            std::fprintf(stderr, "%s failed\n", t.what);
            failed = 1;
            continue;
        }
        Report(t);
    }
    return failed;
}
