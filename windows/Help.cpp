// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Help.h"

#include <QDir>
#include <QFileInfo>

#include "windows/Dialogs.h"
#include "windows/SettingsFlows.h"

namespace kbln {

// Takes the folder as an argument, so the path can be worked out for folders other than
// ProgramFolder().
QString GuidePathFor(const QString& programFolder) {
    return InstalledFilePathFor(programFolder, QStringLiteral("help/calibration.html"));
}

QString GuidePath() { return GuidePathFor(ProgramFolder()); }

void ShowHelp(const QString& guide) {
    if (!QFileInfo(guide).isFile()) {
        TheDialogs().Inform(QStringLiteral("Приносим извинения, файл справки еще не готов."));
        return;
    }
    // A browser that cannot be had says so at once; one that is started and
    // gives up (chromium run as root) soon after. Either way the engineer
    // learns where the guide lies, to open it by hand.
    const auto sayWhereItLies = [guide] {
        TheDialogs().Inform(QStringLiteral("Не удалось открыть справку в браузере. Она лежит в файле ") +
                            QDir::toNativeSeparators(guide));
    };
    if (!TheDialogs().OpenDocument(guide, sayWhereItLies)) sayWhereItLies();
}

}  // namespace kbln
