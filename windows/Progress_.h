// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress window every long transfer shows: not modal, a blinking
// "ЖДИТЕ !", a bar, and the percentage in the application title meanwhile.
// A screen reader is told the transfer's caption as it starts and each
// quarter of the way; the result is told by whoever started it.

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "settings/TransferUi.h"
#include "windows/TopWindow.h"

namespace kbln {

// The application's title as the taskbar shows it.
extern const QString ApplicationTitle;  // "Юстировка КБ-ЛН 04"
void SetApplicationTitle(const QString& title);

class TProgress_Form : public TopWindow {
public:
    explicit TProgress_Form(QWidget* parent = nullptr);

    // Sets the caption and shows the window centred, without waiting.
    void ShowWith(const QString& caption);
    void CloseProgress();
    // The progress bar position and the message pump, for a core transfer.
    TransferUi Ui();

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QTimer* Timer1;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void Timer1Timer();
    // The transfer's position, on the bar at most four times a second.
    void ShowPosition(int percent);
    void PaintPosition();
    // 25, 50 and 75 % told to a screen reader as the transfer passes them.
    void TellQuarter(int before, int percent);
    int ticks_ = 0;
    int position_ = 0;         // the last position the transfer set
    int quartersTold_ = 0;
    QTimer* frameTimer_;       // brings a position that came too soon at its time's end
    QElapsedTimer sincePainted_;
};

}  // namespace kbln
