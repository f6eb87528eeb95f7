#include "cli/Console.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace kbln::ctl {

namespace {

constexpr int kBarWidth = 40;
volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

void PrintError(const std::string& message) { std::fprintf(stderr, "kbln04ctl: %s\n", message.c_str()); }

void CatchInterrupts() {
    struct sigaction action{};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested() { return gInterrupted != 0; }

TransferProgress::TransferProgress(std::string label) : label_(std::move(label)), terminal_(::isatty(2) == 1) {
    ui_.SetPosition = [this](int percent) { Draw(percent); };
    ui_.StopRequested = [] { return InterruptRequested(); };
}

TransferProgress::~TransferProgress() {
    if (drawn_) std::fputs("\r\033[K", stderr);
}

void TransferProgress::Draw(int percent) {
    // The transfer's closing position 0 is not drawn: the bar is wiped at the end.
    if (!terminal_ || percent <= shown_) return;
    shown_ = percent;
    const int filled = std::clamp(percent, 0, 100) * kBarWidth / 100;
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(), percent);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace kbln::ctl
