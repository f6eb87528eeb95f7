// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-shot command sensors window: the short message (at most four
// characters) that the recorder associates with each of its seven one-shot
// command inputs. The names reach the settings image when the window closes.

#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "windows/TopWindow.h"

namespace kbln {

class TOP_Name_Form : public TopWindow {
public:
    explicit TOP_Name_Form(QWidget* parent = nullptr);
    void ShowImage() override;

    // The message of channel k is Edit<k>.
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;
    QPushButton* Button1;  // "ЗАКРЫТЬ"
    // Edit1 to Edit7, channel by channel.
    std::array<QLineEdit*, 7> Edits() const;

protected:
    void Shown() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // One per channel: its text changed since the window was shown.
    std::array<bool, 7> changed_{};
};

}  // namespace kbln
