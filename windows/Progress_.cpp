// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Progress_.h"

#include <QApplication>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <utility>

#include "windows/Announcer.h"
#include "windows/Bindings.h"

namespace kbln {

const QString ApplicationTitle = QStringLiteral("Юстировка КБ-ЛН 04");

void SetApplicationTitle(const QString& title) { QGuiApplication::setApplicationDisplayName(title); }

TProgress_Form::TProgress_Form(QWidget* parent) : TopWindow(QString(), parent) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(QStringLiteral("ЖДИТЕ !"), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 14pt;"));
    // The blink hides the label in place: the layout keeps its room, so the
    // bar stays where it is and each blink repaints the label alone, not the
    // whole window with the bar moved up and back.
    QSizePolicy keepsItsRoom = Label1->sizePolicy();
    keepsItsRoom.setRetainSizeWhenHidden(true);
    Label1->setSizePolicy(keepsItsRoom);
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
    frameTimer_ = new QTimer(this);
    frameTimer_->setSingleShot(true);
    connect(frameTimer_, &QTimer::timeout, this, [this] { PaintPosition(); });
}

void TProgress_Form::ShowWith(const QString& caption) {
    quartersTold_ = 0;
    Announce(caption);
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
    return TransferUi{[this](int percent) { ShowPosition(percent); }, [] { QCoreApplication::processEvents(); }, {}};
}

// The bar paints itself at once for every per cent it is set to, and a
// transfer that goes faster than the screen shows would spend its time on
// frames nobody sees; each move is an accessibility event too, and a screen
// reader flooded with them (a hundred in a few seconds) drops what the
// program announces meanwhile. So the bar moves at most four times a second,
// which is also never more than once a frame of a screen: a position that
// comes sooner waits for that time's end, in the message pump; the closing 0
// is painted at once, so that the bar is empty when the window closes.
void TProgress_Form::ShowPosition(int percent) {
    constexpr qint64 kIntervalMs = 250;
    TellQuarter(std::exchange(position_, percent), percent);
    if (percent == ProgressBar1->value()) {
        frameTimer_->stop();
        return;
    }
    const qint64 since = sincePainted_.isValid() ? sincePainted_.elapsed() : kIntervalMs;
    if (percent == 0 || since >= kIntervalMs)
        PaintPosition();
    else if (!frameTimer_->isActive())
        frameTimer_->start(static_cast<int>(kIntervalMs - since));
}

void TProgress_Form::PaintPosition() {
    frameTimer_->stop();
    ProgressBar1->setValue(position_);
    sincePainted_.start();
}

// 25, 50 and 75 % are said as the transfer passes them; the end is the
// result's to tell. A transfer that leaps from its start to its end at once
// (a file saved) passed nothing worth a word.
void TProgress_Form::TellQuarter(int before, int percent) {
    const int quarters = percent / 25;
    if (before <= 0 || quarters <= quartersTold_ || quarters >= 4) return;
    quartersTold_ = quarters;
    Announce(QStringLiteral("Выполнено %1 %").arg(25 * quarters));
}

// The label blinks once a second and the taskbar shows how far the transfer is.
void TProgress_Form::Timer1Timer() {
    ++ticks_;
    Label1->setVisible(ticks_ % 2 == 0);
    if (ticks_ % 2 == 0) raise();
    SetApplicationTitle(QString(15, ' ') + QString::number(ProgressBar1->value()) + "%");
}

}  // namespace kbln
