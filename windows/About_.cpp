// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/About_.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "ProgramVersion.h"
#include "link/Commands.h"
#include "windows/Bindings.h"
#include "windows/CranePicture.h"

namespace kbln {

namespace {
constexpr int kPictureHeight = 170;
constexpr int kWidth = 340;

// Where the installed program keeps the licence's text: the Windows installer
// puts COPYING.txt beside the program, Debian keeps the GPL for every package.
QString LicenceTextPlace() {
#ifdef _WIN32
    return QStringLiteral("в файле COPYING.txt в папке программы");
#else
    return QStringLiteral("в /usr/share/common-licenses/GPL-3");
#endif
}

// What an interactive program under the GPL tells its user: the copyright,
// the licence and where its text is, and that there is no warranty.
QString LicenceNotice() {
    return QStringLiteral("© ") + QStringLiteral(KBLN_COPYRIGHT) +
           QStringLiteral(".\nСвободная программа: её можно распространять и изменять на условиях GNU GPL "
                          "версии 3 или более поздней. Поставляется БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ. Текст лицензии — ") +
           LicenceTextPlace() + QLatin1Char('.');
}
}  // namespace

TAbout_Form::TAbout_Form(QWidget* parent) : TopWindow(QStringLiteral("О программе"), parent) {
    setWindowModality(Qt::ApplicationModal);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    NameControl(*Label1, "Label1", QStringLiteral("Версия программы"));
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Выпуск kbln04: ") + QString::fromLatin1(ProgramVersion));
    Label2->setAlignment(Qt::AlignCenter);
    Label3 = MakeLabel(this, "Label3", LicenceNotice());
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignCenter);
    Button1 = MakeCloseButton(this, "Button1");
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(kPictureHeight);
    layout->addWidget(new QLabel(QStringLiteral("Юстировка регистратора параметров КБ-ЛН-04"), this), 0,
                      Qt::AlignCenter);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(Button1, 0, Qt::AlignCenter);
    // As wide as the title needs, and as tall as the notice's lines make it,
    // in the fonts of this system.
    const int width = std::max(kWidth, layout->totalMinimumSize().width());
    setFixedSize(width, layout->totalHeightForWidth(width));
}

void TAbout_Form::showEvent(QShowEvent* event) {
    Label1->setText(QStringLiteral("Версия программы: ") + QString::fromStdString(FormatVersion(ExpectedVersion)));
    CentreOnScreen(*this);
    TopWindow::showEvent(event);
}

void TAbout_Form::ShowAndWait() {
    QEventLoop loop;
    // Set before show() so that hideEvent finds the loop, and cleared after exec(): the loop lives
    // in this stack frame, and a later hide must not reach it.
    waiting_ = &loop;
    show();
    loop.exec();
    waiting_ = nullptr;
}

void TAbout_Form::hideEvent(QHideEvent* event) {
    if (waiting_) waiting_->quit();
    TopWindow::hideEvent(event);
}

void TAbout_Form::paintEvent(QPaintEvent* event) {
    TopWindow::paintEvent(event);
    QPainter painter(this);
    // At width 340 this is 320 by 160 pixels, ending at y = 170, the height the layout reserves.
    painter.fillRect(QRect(10, 10, width() - 20, kPictureHeight - 10), QColor(225, 238, 250));
    DrawCrane(painter, QRect(10, 10, width() - 20, kPictureHeight - 10));
}

}  // namespace kbln
