// kbln04: the service and calibration tool of the КБ-ЛН-04 crane parameter recorder.

#include <QApplication>

#include "windows/Forms.h"
#include "windows/Progress_.h"
#include "windows/Translations.h"
#include "windows/Unit1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kbln::InstallRussianQtTranslations();
    kbln::SetApplicationTitle(kbln::ApplicationTitle);
    kbln::CreateForms();
    kbln::TheForms().Form1->show();
    const int status = app.exec();
    kbln::DestroyForms();
    return status;
}
