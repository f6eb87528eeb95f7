// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Translations.h"

#include <QCoreApplication>

#include <memory>

namespace kbln {

// Loads Qt's Russian catalogue and installs it application-wide; the unique_ptr deletes the
// translator if either step fails and releases it only after success.
QTranslator* InstallRussianQtTranslations(const QString& folder) {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"), folder) || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
}

}  // namespace kbln
