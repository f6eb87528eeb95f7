// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04: the service and calibration tool of the КБ-ЛН-04 crane parameter recorder.

#include <QApplication>

#include <clocale>

#include "app/CommandLine.h"
#include "windows/Forms.h"
#include "windows/Progress_.h"
#include "windows/ScreenFit.h"
#include "windows/Translations.h"
#include "windows/Unit1.h"

int main(int argc, char** argv) {
    // Before the application object: the usage, the version and a word
    // refused need no display.
    if (const auto answered = kbln::app::AnswerBeforeWindows(argc, argv)) return *answered;
    if (const auto refused = kbln::app::RefuseUnknownWords(argc, argv)) return *refused;
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too on Linux, where a
    // Russian desktop's printf writes a decimal comma: the report's drawings
    // and the archive's files would not read. The displays follow QLocale.
    std::setlocale(LC_NUMERIC, "C");
    if (const auto refused = kbln::app::RefuseOtherWords(argc, argv)) return *refused;
    kbln::InstallRussianQtTranslations();
    kbln::SetApplicationTitle(kbln::ApplicationTitle);
    kbln::CreateForms();
    kbln::FitOnScreen(*kbln::TheForms().Form1);
    kbln::TheForms().Form1->show();
    const int status = app.exec();
    kbln::DestroyForms();
    return status;
}
