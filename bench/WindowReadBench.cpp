// SPDX-License-Identifier: GPL-3.0-or-later
// Times the settings read as the window makes it (the progress window shown,
// the window messages dispatched after each request) against the same read
// with the command line's progress, on one simulator, paced like a 38400 baud
// line and unpaced. Reports each read's time and the turnaround after each
// request: from its reply to the moment the next request may go out.
// It stands above both programs, as their tests do: the companion's progress
// is taken from cli/ as kbln04ctl shows it, the window's from windows/.

#include <stdlib.h>

#include <QApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "cli/Console.h"
#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"
#include "settings/Transfers.h"
#include "sim/SimProcess.h"
#include "windows/Progress_.h"

namespace {

using namespace kbln;
using Clock = std::chrono::steady_clock;

constexpr int kCom = 8;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What one way of showing the progress cost over its reads.
struct Figures {
    std::vector<double> readSeconds;
    std::vector<double> turnaroundMs;
};

// `inner` with the time from each request's reply (its progress position) to
// the end of the message pump after it noted in `figures`.
TransferUi Timed(const TransferUi& inner, Figures& figures, Clock::time_point& replied) {
    TransferUi ui;
    ui.SetPosition = [inner, &replied](int percent) {
        replied = Clock::now();
        inner.Position(percent);
    };
    ui.Pump = [inner, &figures, &replied] {
        inner.Dispatch();
        figures.turnaroundMs.push_back(MsBetween(replied, Clock::now()));
    };
    ui.StopRequested = inner.StopRequested;
    return ui;
}

bool TimedRead(const TransferUi& inner, Figures& figures) {
    SettingsImage image;
    Clock::time_point replied;
    const TransferUi ui = Timed(inner, figures, replied);
    const auto start = Clock::now();
    if (!ReadSettingsArea(image, ui)) return false;
    figures.readSeconds.push_back(MsBetween(start, Clock::now()) / 1000);
    return true;
}

bool CompanionRead(Figures& figures) {
    const ctl::TransferProgress progress("reading settings");
    return TimedRead(progress.Ui(), figures);
}

bool WindowRead(TProgress_Form& window, Figures& figures) {
    window.ShowWith(QStringLiteral("Загрузка установок из регистратора."));
    const bool ok = TimedRead(window.Ui(), figures);
    window.CloseProgress();
    return ok;
}

double Quantile(std::vector<double> samples, double q) {
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))];
}

void Report(const char* what, const Figures& companion, const Figures& window) {
    const double c = Quantile(companion.readSeconds, 0.5), w = Quantile(window.readSeconds, 0.5);
    std::printf("settings read, %s: companion %.4f s, window %.4f s (medians of %zu reads each): window/companion %.3f "
                "(target <= 1.00)\n",
                what, c, w, window.readSeconds.size(), w / c);
    for (const auto& [name, f] : {std::pair{"companion", &companion}, std::pair{"window", &window}})
        std::printf("  turnaround after a request, %-9s  median %.4f ms  90th percentile %.4f ms  largest %.4f ms"
                    "  in all %.1f ms a read\n",
                    name, Quantile(f->turnaroundMs, 0.5), Quantile(f->turnaroundMs, 0.9),
                    Quantile(f->turnaroundMs, 1.0),
                    std::accumulate(f->turnaroundMs.begin(), f->turnaroundMs.end(), 0.0) /
                        static_cast<double>(f->readSeconds.size()));
}

// `rounds` reads each way, taken in turn so that both meet the same load.
bool Compare(const char* simulator, const std::string& dir, const std::vector<std::string>& args, int rounds,
             const char* what, TProgress_Form& window) {
    sim::SimProcess recorder(simulator, dir);
    std::string error;
    if (!recorder.Start(kCom, args, error) || !PortOpen(kCom, 38400, true, false)) {
        std::fprintf(stderr, "%s\n", error.empty() ? "cannot open the simulated recorder" : error.c_str());
        return false;
    }
    Link().LinkOpen = true;
    Figures companion, shown;
    bool ok = true;
    for (int r = 0; r < rounds && ok; ++r) ok = CompanionRead(companion) && WindowRead(window, shown);
    PortClose();
    Link().LinkOpen = false;
    if (ok) Report(what, companion, shown);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kbln04-bench-window PATH/TO/kbln04-sim\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns at every blink that it cannot raise a window.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    QApplication app(argc, argv);
    char pattern[] = "/tmp/kbln04-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    ::setenv("KBLN04_PORT_DIR", pattern, 1);
    TProgress_Form window;
    const bool ok = Compare(argv[1], pattern, {}, 20, "no pacing", window) &&
                    Compare(argv[1], pattern, {"--pace", "38400"}, 5, "--pace 38400", window);
    std::filesystem::remove_all(pattern);
    if (!ok) std::fprintf(stderr, "a read failed\n");
    return ok ? 0 : 1;
}
