// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Архив крана": the sessions the crane's archive holds for the crane the
// recorder's service information names, newest first, each with what its
// write changed from the settings as found (by named field, as
// `kbln04ctl diff` names them). The engineer opens a session's folder, or
// takes its settings as found back into the program ("Вернуть установки
// «до»"), to write them with the usual write and its questions.

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "windows/TopWindow.h"

namespace kbln {

class TArchive_Form : public TopWindow {
public:
    explicit TArchive_Form(QWidget* parent = nullptr);

    // The sessions afresh from the archive.
    void ShowSessions();

    QLabel* Label1;          // the crane's folder
    QTableWidget* Table1;    // "Сеансы"
    QPushButton* Button1;    // "ЗАКРЫТЬ"
    QPushButton* Button2;    // "Открыть папку сеанса"
    QPushButton* Button3;    // "Вернуть установки «до»"

protected:
    void Shown() override;

private:
    QString ChosenSession() const;
    void OpenChosenFolder();
    void BringBackFound();

    QString crane_;  // the crane's folder
};

}  // namespace kbln
