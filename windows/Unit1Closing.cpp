// SPDX-License-Identifier: GPL-3.0-or-later
// The questions the main window asks before it closes.

#include <QCloseEvent>

#include "settings/AT24WP_Fun.h"
#include "windows/Info_.h"
#include "windows/Dialogs.h"
#include "windows/Forms.h"
#include "windows/SettingsFlows.h"
#include "windows/Unit1.h"
#include "windows/WriteCheck.h"

namespace kbln {

void TForm1::closeEvent(QCloseEvent* event) {
    if (CloseQuery())
        event->accept();
    else
        event->ignore();
}

// True when the window may close: whatever is unsaved or unwritten has been
// offered to a file and to the recorder. A save or write the engineer chose
// that did not happen keeps the program open, so nothing is lost on the way out.
bool TForm1::CloseQuery() {
    using Answer = Dialogs::Answer;
    Dialogs& dialogs = TheDialogs();
    SettingsImage& image = Settings();
    if (image.SettingsModified) {
        const Answer save = dialogs.AskCancel(QStringLiteral("Сохранить в файле установки крана?"));
        if (save == Answer::Cancel) return false;
        if (save == Answer::Yes && !SaveSettingsFile()) return false;
    }
    if (!image.SettingsPending) return true;
    const Answer write = dialogs.AskCancel(QuestionAboveFindings(
        QStringLiteral("Записать изменения установок в регистратор? Вы уверены в их правильности?")));
    if (write == Answer::Cancel) return false;
    if (write == Answer::No) return true;
    if (TheForms().Info_Form->ServiceInfoComplete()) return WriteSettingsToRecorder();
    if (dialogs.Ask(QStringLiteral("Вы не записали служебную информацию! Открыть форму?"))) {
        Button10Click();
        return false;
    }
    if (!image.SettingsModified) return true;
    const Answer last = dialogs.AskCancel(QStringLiteral("Юстировка не завершена! Сохранить в файле установки крана?"));
    if (last == Answer::Cancel) return false;
    return last == Answer::No || SaveSettingsFile();
}

}  // namespace kbln
