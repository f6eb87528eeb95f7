#include "windows/LinkWatch.h"

#include <QGuiApplication>
#include <QWindow>

#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"
#include "measure/CraneState.h"
#include "widgets/ExtText.h"
#include "windows/Dialogs.h"
#include "windows/Forms.h"
#include "windows/Progress_.h"

namespace kbln {

namespace {

// The window system shows the application title after each window's own and
// takes a new one only when a window's title is given again.
void ShowApplicationTitle(const QString& title) {
    SetApplicationTitle(title);
    for (QWindow* window : QGuiApplication::topLevelWindows()) window->setTitle(window->title());
}

}  // namespace

const QString LinkWatch::LostNotice = QStringLiteral(
    "НЕТ СВЯЗИ С РЕГИСТРАТОРОМ\n\n"
    "Проверьте кабель и адаптер. Программа ищет регистратор на COM1–COM16 "
    "и продолжит работу, когда он ответит. Установки в программе сохранены.");
const QString LinkWatch::NothingToRecord = QStringLiteral(
    "НЕТ СВЯЗИ С РЕГИСТРАТОРОМ\n\n"
    "Текущего значения нет: ничего не записано. Запишите точку, когда регистратор ответит.");
QString LinkWatch::LostTitle() { return QStringLiteral("НЕТ СВЯЗИ — ") + ApplicationTitle; }

LinkWatch::LinkWatch(QLabel& notice, QObject* parent) : QObject(parent), notice_(notice), timer_(new QTimer(this)) {
    notice_.hide();
    // A step of the search waits out a pause of the port's opening before the next.
    timer_->setInterval(PortSettleMs);
    connect(timer_, &QTimer::timeout, this, [this] { SearchTick(); });
    // The live displays follow the measurement: what it measured while the
    // link was lost is no live value.
    TExtText::SetLiveValuesCurrent([] { return !TheCraneState().Stale; });
}

LinkWatch::~LinkWatch() {
    TExtText::SetLiveValuesCurrent(nullptr);
    if (watching_) Link().LineLost = nullptr;
}

void LinkWatch::Watch() {
    watching_ = true;
    Link().LineLost = [this] { Lost(); };
    if (Link().LinkLost) Lost();
}

// Called from inside the transaction that found the port dead: it only shows
// and starts things, the search runs from the timer.
void LinkWatch::Lost() {
    if (Searching()) return;
    search_ = RecorderSearch{};
    notice_.show();
    notice_.raise();
    ShowApplicationTitle(LostTitle());
    TheDialogs().Beep();
    timer_->start();
}

void LinkWatch::SearchTick() {
    KeepLostTitle();
    if (search_.Step()) Recovered();
}

void LinkWatch::Recovered() {
    timer_->stop();
    notice_.hide();
    ShowApplicationTitle(ApplicationTitle);
}

// A transfer tried meanwhile fails at once, and its progress window gives the
// title back as it closes.
void LinkWatch::KeepLostTitle() {
    if (TheForms().Progress_Form->isVisible()) return;
    if (QGuiApplication::applicationDisplayName() != LostTitle()) ShowApplicationTitle(LostTitle());
}

}  // namespace kbln
