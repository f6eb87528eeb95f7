// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search window: the log of the search for the recorder and its attempt bar.

#include <QPlainTextEdit>
#include <QProgressBar>

#include "link/Discovery.h"
#include "windows/TopWindow.h"

namespace kbln {

class TFind_Form : public TopWindow {
public:
    explicit TFind_Form(QWidget* parent = nullptr);

    void ShowSearchWindow();
    void AddSearchLine(const QString& text);
    // (6 - n) x 20: full during each probe, past full after success.
    void ShowSearchAttempt(int attempt);
    // The window as the core's search sees it.
    SearchUi Ui();

    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
};

}  // namespace kbln
