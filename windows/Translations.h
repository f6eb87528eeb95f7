// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own Russian texts for its standard dialogs and buttons ("Да", "Нет",
// "Отмена", "Сохранить как"), so that they speak the program's language
// whatever the system locale.

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace kbln {

// Installs qtbase_ru.qm from `folder` into the application, which owns the
// translator; nullptr, and the dialogs stay in English, when the folder has none.
QTranslator* InstallRussianQtTranslations(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace kbln
