// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The service information window: crane, limiter, owner and servicing
// organisation, kept in the recorder's storage and read and written there
// each time the window is shown and closed.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "windows/TopWindow.h"

namespace kbln {

class TInfo_Form : public TopWindow {
public:
    explicit TInfo_Form(QWidget* parent = nullptr);

    // All of Edit1..Edit8 filled in; the registration number is not required.
    bool ServiceInfoComplete() const;
    // The crane as the service information names it ("КС-55713 зав.1234"),
    // as last read from the recorder or written there; empty when it names none.
    QString CraneName() const { return craneName_; }
    // Reads only the crane's make and serial number.
    void ReadCraneName();

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
    QLabel* StaticText12;
    QPushButton* Button2;  // "Очистить"
    QPushButton* Button4;  // "ЗАКРЫТЬ"
    bool ServiceInfoChanged = false;

protected:
    void Shown() override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Field {
        QLineEdit* edit;
        std::uint16_t address;
        std::size_t readLimit;
    };
    void Build();
    void ReadFields();
    void ConfirmOnClosing();
    void WriteFields();
    void Button2Click();

    std::array<Field, 9> fields_{};
    QString craneName_;
};

}  // namespace kbln
