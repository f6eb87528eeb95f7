#include "windows/About_.h"

#include <QPainter>
#include <QVBoxLayout>

#include "link/Commands.h"
#include "windows/Bindings.h"
#include "windows/CranePicture.h"

namespace kbln {

namespace {
constexpr int kPictureHeight = 170;
}  // namespace

TAbout_Form::TAbout_Form(QWidget* parent) : TopWindow(QStringLiteral("О программе"), parent) {
    setWindowModality(Qt::ApplicationModal);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    NameControl(*Label1, "Label1", QStringLiteral("Версия программы"));
    Button1 = MakeCloseButton(this, "Button1");
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(kPictureHeight);
    layout->addWidget(new QLabel(QStringLiteral("Юстировка регистратора параметров КБ-ЛН-04"), this), 0,
                      Qt::AlignCenter);
    layout->addWidget(Label1);
    layout->addWidget(Button1, 0, Qt::AlignCenter);
    setFixedSize(340, 300);
}

void TAbout_Form::showEvent(QShowEvent* event) {
    Label1->setText(QStringLiteral("Версия программы: ") + QString::fromStdString(FormatVersion(ExpectedVersion)));
    CentreOnScreen(*this);
    TopWindow::showEvent(event);
}

void TAbout_Form::ShowAndWait() {
    QEventLoop loop;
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
    painter.fillRect(QRect(10, 10, width() - 20, kPictureHeight - 10), QColor(225, 238, 250));
    DrawCrane(painter, QRect(10, 10, width() - 20, kPictureHeight - 10));
}

}  // namespace kbln
