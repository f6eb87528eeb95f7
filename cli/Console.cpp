// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Console.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cli/Messages.h"
#include "cli/Terminal.h"
#include "cli/TextWrap.h"

namespace kbln::ctl {

namespace {

constexpr int kBarWidth = 40;
volatile std::sig_atomic_t gInterrupt = 0;  // the signal that came, 0 before any
volatile std::sig_atomic_t gWaits = 0;      // how many InterruptsWait live
int gOutputError = 0;  // the errno of the first write to stdout that failed

void NoteOutput(bool written) {
    if (!written && gOutputError == 0) gOutputError = errno != 0 ? errno : EIO;
}

void OnInterrupt(int signal) {
    gInterrupt = signal;
    if (gWaits == 0) EndBySignal(signal);
}

// "1:23:45 left": the time left as the run's language says it.
std::string LeftText(const char* time) { return Format(Tr("{1} left"), time); }

// The bar takes what the terminal's width leaves beside the label, the
// percentage and the time left (to 9:59:59), so that the line never wraps; the
// widths are in characters, which a Russian label has fewer of than bytes.
int BarWidth(const std::string& label) {
    constexpr std::size_t kBesideBar = 10;  // " [", "] ", "100%", "  "; then "1:23:45 left"
    const int columns = ErrorTerminalColumns();
    if (columns == 0) return kBarWidth;
    const std::size_t beside = CharacterCount(label) + kBesideBar + CharacterCount(LeftText("1:23:45"));
    return std::clamp(columns - static_cast<int>(beside), 0, kBarWidth);
}

}  // namespace

const char* const NoDataText = TrLater("no data (erased)");

void PrintError(const std::string& message) { std::fprintf(stderr, "kbln04ctl: %s\n", message.c_str()); }

void Print(std::string_view text) {
    errno = 0;
    NoteOutput(std::fwrite(text.data(), 1, text.size(), stdout) == text.size());
}

void Printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    errno = 0;
    NoteOutput(std::vprintf(format, arguments) >= 0);
    va_end(arguments);
}

// The error flag also holds the failures of writes made without Print.
bool OutputGoesOut() {
    errno = 0;
    NoteOutput(std::fflush(stdout) == 0);
    if (std::ferror(stdout)) NoteOutput(false);
    return gOutputError == 0;
}

int WithOutputChecked(int code) {
    if (OutputGoesOut()) return code;
    PrintError(Format(Tr("write error: {1}"), std::strerror(gOutputError)));
    return ExitFailed;
}

void CatchInterrupts() { RouteInterrupts(OnInterrupt); }

bool InterruptRequested() { return gInterrupt != 0; }

InterruptsWait::InterruptsWait() { gWaits = gWaits + 1; }

InterruptsWait::~InterruptsWait() { gWaits = gWaits - 1; }

void EndIfInterrupted() {
    if (!InterruptRequested()) return;
    OutputGoesOut();
    EndBySignal(gInterrupt);
}

std::string RemainingText(std::chrono::milliseconds elapsed, int percent) {
    if (percent < 1) return {};
    const long long total = elapsed.count() * (100 - std::min(percent, 100)) / percent / 1000;
    char time[32];
    if (total >= 3600)
        std::snprintf(time, sizeof time, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(time, sizeof time, "%lld:%02lld", total / 60, total % 60);
    return LeftText(time);
}

TransferProgress::TransferProgress(std::string label) : label_(std::move(label)), terminal_(ErrorIsTerminal()) {
    ui_.SetPosition = [this](int percent) { Draw(percent); };
    ui_.StopRequested = [] { return InterruptRequested(); };
}

TransferProgress::~TransferProgress() {
    if (drawn_) std::fputs("\r\033[K", stderr);
}

void TransferProgress::Draw(int percent) {
    // The transfer's closing position 0 is not drawn: the bar is wiped at the end.
    if (!terminal_ || percent < shown_) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    const std::string remaining = RemainingText(elapsed, percent);
    if (percent == shown_ && remaining == shownRemaining_) return;
    shown_ = percent;
    shownRemaining_ = remaining;
    const int width = BarWidth(label_);
    const int filled = std::clamp(percent, 0, 100) * width / 100;
    std::fprintf(stderr, "\r%s [%s%s] %3d%%  %s\033[K", label_.c_str(), std::string(filled, '#').c_str(),
                 std::string(width - filled, ' ').c_str(), percent, remaining.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace kbln::ctl
