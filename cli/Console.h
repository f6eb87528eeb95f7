// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every command shares on the terminal: error lines on stderr, the
// check of everything written to stdout, the progress bar of a long
// transfer, and Ctrl+C.

#include <chrono>
#include <string>
#include <string_view>

#include "settings/TransferUi.h"

namespace kbln::ctl {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;  // the recorder or a file failed
constexpr int ExitUsage = 2;
// diff, as diff and cmp: 0 the same, 1 different, 2 a file could not be compared.
constexpr int ExitDifferent = 1;
constexpr int ExitTrouble = 2;
// check: 0 sound, 1 faulty, 2 a file that could not be judged (ExitTrouble).
constexpr int ExitFaulty = 1;

// "kbln04ctl: <message>" on stderr.
void PrintError(const std::string& message);

// What a value shows that the recorder has never written (its storage or
// settings all ones), marked for the catalogue: "no data (erased)".
extern const char* const NoDataText;

// Output on stdout. A write that fails (a full disk, a closed terminal) is
// remembered with its reason; the flush at the end would no longer know it.
void Print(std::string_view text);
[[gnu::format(printf, 1, 2)]] void Printf(const char* format, ...);

// Flushes stdout: false when this or any write to it before failed, so that a
// command that writes for ever can stop.
bool OutputGoesOut();

// The exit code of a command that ended with `code`: when a write to stdout
// failed, "write error: <reason>" on stderr and ExitFailed, whatever the
// command said, since what it wrote did not arrive whole.
int WithOutputChecked(int code);

// From here on Ctrl+C (SIGINT) and a request to end (SIGTERM) end the
// program at once, by their signal (a shell says 130 and 143), while
// nothing is under way that they must not cut short; while something is (an
// InterruptsWait lives), they only set a flag: the command stops at its next
// chance, undoes what it must, and EndIfInterrupted then ends the program by
// the signal all the same.
void CatchInterrupts();
bool InterruptRequested();

// Something under way that an interrupt waits for: a transfer, which stops
// between two requests and ends the readout it began; a file that is made
// under a temporary name; a line of live being written.
class InterruptsWait {
public:
    InterruptsWait();
    ~InterruptsWait();
    InterruptsWait(const InterruptsWait&) = delete;
    InterruptsWait& operator=(const InterruptsWait&) = delete;
};

// What a wait for the recorder that has no chance to stop throws once an
// interrupt came: the search goes on from port to port otherwise.
struct Interrupted {};

// After an interrupt: what was written to stdout goes out, and the program
// ends by the interrupt's signal. Otherwise nothing.
void EndIfInterrupted();

// "0:07 left", from the time a transfer took for its first `percent` per
// cent; empty before the first per cent, when nothing can be told yet.
std::string RemainingText(std::chrono::milliseconds elapsed, int percent);

// A transfer's progress as a bar on stderr with the percentage and the time
// left, drawn only when stderr is a terminal and fitted to its width; after
// Ctrl+C the transfer stops between two requests, and the bar is wiped.
class TransferProgress {
public:
    explicit TransferProgress(std::string label);
    ~TransferProgress();  // wipes the bar
    TransferProgress(const TransferProgress&) = delete;
    TransferProgress& operator=(const TransferProgress&) = delete;

    const TransferUi& Ui() const { return ui_; }

private:
    void Draw(int percent);

    std::string label_;
    bool terminal_;
    bool drawn_ = false;
    int shown_ = -1;
    std::string shownRemaining_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    TransferUi ui_;
    InterruptsWait interruptsWait_;
};

}  // namespace kbln::ctl
