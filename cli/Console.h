#pragma once
// What every command shares on the terminal: error lines on stderr, the
// progress bar of a long transfer, and Ctrl+C.

#include <string>

#include "settings/TransferUi.h"

namespace kbln::ctl {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;  // the recorder or a file failed
constexpr int ExitUsage = 2;
// diff, as diff and cmp: 0 the same, 1 different, 2 a file could not be compared.
constexpr int ExitDifferent = 1;
constexpr int ExitTrouble = 2;

// "kbln04ctl: <message>" on stderr.
void PrintError(const std::string& message);

// From here on SIGINT and SIGTERM only set a flag.
void CatchInterrupts();
bool InterruptRequested();

// A transfer's progress as a bar on stderr, drawn only when stderr is a
// terminal; after Ctrl+C the transfer stops between two requests.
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
    TransferUi ui_;
};

}  // namespace kbln::ctl
