/*
 * Shows a small window with a bar while a transfer runs, and keeps it alive from the transfer's
 * own callbacks. ShowWith starts a timer that blinks the label and copies the percentage into the
 * application title. Ui hands out the callbacks that move the bar and pump events; hiding the
 * window stops the timer and restores the title.
 */
#include "windows/Progress_.h"

#include <QApplication>
#include <QGuiApplication>
#include <QVBoxLayout>

#include "windows/Bindings.h"

namespace kbln {

const QString ApplicationTitle = QStringLiteral("Юстировка КБ-ЛН 04");

void SetApplicationTitle(const QString& title) { QGuiApplication::setApplicationDisplayName(title); }

TProgress_Form::TProgress_Form(QWidget* parent) : TopWindow(QString(), parent) {
    // CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back only
    // the title, so the window offers no close button during a transfer.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(QStringLiteral("ЖДИТЕ !"), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 14pt;"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    NameControl(*Label1, "Label1", Label1->text());
    NameControl(*ProgressBar1, "ProgressBar1", QStringLiteral("Выполнено"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    setFixedSize(360, 100);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TProgress_Form::ShowWith(const QString& caption) {
    setWindowTitle(caption);
    CentreOnScreen(*this);
    show();
    Timer1->start();
}

void TProgress_Form::CloseProgress() { hide(); }

// The clean-up sits here and not in CloseProgress, so it runs however the window gets hidden.
void TProgress_Form::hideEvent(QHideEvent* event) {
    Timer1->stop();
    SetApplicationTitle(ApplicationTitle);
    TopWindow::hideEvent(event);
}

TransferUi TProgress_Form::Ui() {
    // The callback keeps a pointer to this form, so the form must outlive the returned object.
    // Without processEvents a transfer on the GUI thread would block Timer1 and the repainting.
    return TransferUi{[this](int percent) { ProgressBar1->setValue(percent); },
                      [] { QCoreApplication::processEvents(); }, {}};
}

// The label blinks once a second and the taskbar shows how far the transfer is.
void TProgress_Form::Timer1Timer() {
    ++ticks_;
    Label1->setVisible(ticks_ % 2 == 0);
    if (ticks_ % 2 == 0) raise();
    SetApplicationTitle(QString(15, ' ') + QString::number(ProgressBar1->value()) + "%");
}

}  // namespace kbln
