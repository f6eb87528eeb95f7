// kbln04: the service and calibration tool of the КБ-ЛН-04 crane parameter recorder.

#include <QApplication>

#include "app/CommandLine.h"
#include "windows/Forms.h"
#include "windows/Progress_.h"
#include "windows/ScreenFit.h"
#include "windows/Translations.h"
#include "windows/Unit1.h"

int main(int argc, char** argv) {
    // Before the application object: the usage and the version need no display.
    if (const auto answered = kbln::app::AnswerBeforeWindows(argc, argv)) return *answered;
    QApplication app(argc, argv);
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
