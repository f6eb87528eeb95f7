// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/LinkWatch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWindow>

#include <chrono>

#include "link/COM_PORT.h"
#include "link/Pribor_Fun.h"
#include "measure/CraneState.h"
#include "widgets/ExtText.h"
#include "windows/Announcer.h"
#include "windows/Dialogs.h"
#include "windows/Forms.h"
#include "windows/Progress_.h"
#include "windows/StatusLine.h"
#include "windows/Unit1.h"

namespace kbln {

namespace {

// The window system shows the application title after each window's own and
// takes a new one only when a window's title is given again.
void ShowApplicationTitle(const QString& title) {
    SetApplicationTitle(title);
    for (QWindow* window : QGuiApplication::topLevelWindows()) window->setTitle(window->title());
}

// The check reads what 40 ms allow, every 10 ms: on a real line the whole
// area in about six seconds, with the windows usable between the ticks.
constexpr int kCheckTickMs = 10;
constexpr auto kCheckBudget = std::chrono::milliseconds(40);

}  // namespace

const QString LinkWatch::LostNotice = QStringLiteral(
    "НЕТ СВЯЗИ С РЕГИСТРАТОРОМ\n\n"
    "Проверьте кабель и адаптер. Программа ищет регистратор на COM1–COM16 "
    "и продолжит работу, когда он ответит. Установки в программе сохранены.");
const QString LinkWatch::CheckingNotice = QStringLiteral(
    "РЕГИСТРАТОР ОТВЕТИЛ\n\n"
    "Программа сверяет его установки и заводские номера: тот ли это регистратор, с которым Вы работали.");
QString LinkWatch::OtherNotice(int port) {
    return QStringLiteral("Подключён другой регистратор (COM%1)\n\n"
                          "Его установки или заводские номера не те, что были в прежнем. Установки в программе "
                          "остались от прежнего регистратора: перед записью их в этот программа спросит. "
                          "Чтобы работать с установками этого регистратора, загрузите их из регистратора.")
        .arg(port);
}
const QString LinkWatch::BackAnnouncement =
    QStringLiteral("Связь с регистратором восстановлена: это тот же регистратор. Работа продолжается.");
const QString LinkWatch::NothingToRecord = QStringLiteral(
    "НЕТ СВЯЗИ С РЕГИСТРАТОРОМ\n\n"
    "Текущего значения нет: ничего не записано. Запишите точку, когда регистратор ответит.");
QString LinkWatch::LostTitle() { return QStringLiteral("НЕТ СВЯЗИ — ") + ApplicationTitle; }

LinkWatch::LinkWatch(QLabel& notice, QObject* parent) : QObject(parent), notice_(notice), timer_(new QTimer(this)) {
    notice_.hide();
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
    // The live displays follow the measurement: what it measured while the
    // link was lost, or long ago, is no live value.
    TExtText::SetLiveValuesCurrent([] { return IsCurrent(TheCraneState(), std::chrono::steady_clock::now()); });
}

LinkWatch::~LinkWatch() {
    TExtText::SetLiveValuesCurrent(nullptr);
    if (watching_) Link().LineLost = nullptr;
}

void LinkWatch::Watch() {
    watching_ = true;
    Link().LineLost = [this] { Lost(); };
    if (Link().LinkLost) return Lost();
    // A drop-out may come before the engineer ever opens the service
    // information; the serial numbers are read once the start-up is through.
    QTimer::singleShot(0, this, [] { LearnServiceSerials(); });
}

// Called from inside the transaction that found the port dead: it only shows
// and starts things, the search runs from the timer. A check that loses the
// line goes back to the search itself.
void LinkWatch::Lost() {
    if (Searching()) return;
    StartSearch();
}

void LinkWatch::StartSearch() {
    check_.reset();
    search_ = RecorderSearch{};
    ShowNotice(LostNotice);
    ShowApplicationTitle(LostTitle());
    TheDialogs().Beep();
    // A step of the search waits out a pause of the port's opening before the next.
    timer_->setInterval(PortSettleMs);
    timer_->start();
}

void LinkWatch::Tick() {
    if (finishing_) return;
    if (check_) return CheckTick();
    KeepLostTitle();
    if (search_.Step()) StartCheck();
}

void LinkWatch::StartCheck() {
    TheForms().Form1->ShowPort(search_.Port());  // the adapter may have come back as another port
    check_.emplace();
    ShowNotice(CheckingNotice);
    ShowApplicationTitle(ApplicationTitle);
    timer_->setInterval(kCheckTickMs);
    CheckTick();
}

// As many blocks as fit in a short time, so that the other windows' timers
// and the engineer's clicks come between.
void LinkWatch::CheckTick() {
    const auto started = std::chrono::steady_clock::now();
    RecorderCheck::Verdict verdict = check_->Step();
    while (verdict == RecorderCheck::Verdict::Going && std::chrono::steady_clock::now() - started < kCheckBudget)
        verdict = check_->Step();
    Judged(verdict);
}

void LinkWatch::Judged(RecorderCheck::Verdict verdict) {
    switch (verdict) {
        case RecorderCheck::Verdict::Going: return;
        case RecorderCheck::Verdict::Failed:
            if (Link().LinkLost) StartSearch();  // otherwise the block is read again at the next tick
            return;
        case RecorderCheck::Verdict::Same:
            EndCheck();
            HideNotice();
            Announce(BackAnnouncement);
            return;
        case RecorderCheck::Verdict::Other:
            EndCheck();
            ShowNotice(OtherNotice(search_.Port()));
            TheDialogs().Beep();
            return;
    }
}

void LinkWatch::EndCheck() {
    check_.reset();
    timer_->stop();
}

// A write cannot wait for the ticks: the check is finished here, and the
// windows keep painting and their timers running between its blocks (the
// engineer's clicks wait until it ends). The watch's own ticks stand by
// meanwhile; its timer stays on, so that a line lost on the way is left to
// the check's verdict, as between ticks.
std::optional<bool> LinkWatch::AttachedIsKnown() {
    if (check_) {
        finishing_ = true;
        RecorderCheck::Verdict verdict = check_->Step();
        while (verdict == RecorderCheck::Verdict::Going) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            verdict = check_->Step();
        }
        finishing_ = false;
        Judged(verdict);
    }
    switch (Link().Identity.attached) {
        case RecorderIdentity::Attached::Known: return true;
        case RecorderIdentity::Attached::Other: return false;
        case RecorderIdentity::Attached::Unchecked: break;
    }
    return std::nullopt;
}

void LinkWatch::TakeUpAttached() {
    TakeUpAttachedRecorder();
    // While the link is lost the search goes on; what it takes up is compared with this recorder.
    if (Link().LinkLost) return;
    EndCheck();
    HideNotice();
}

// Whatever the notice says, the screen reader says too.
void LinkWatch::ShowNotice(const QString& text) {
    Announce(text);
    notice_.setText(text);
    notice_.show();
    notice_.raise();
}

void LinkWatch::HideNotice() { notice_.hide(); }

// A transfer tried meanwhile fails at once, and its progress window gives the
// title back as it closes.
void LinkWatch::KeepLostTitle() {
    if (TheForms().Progress_Form->isVisible()) return;
    if (QGuiApplication::applicationDisplayName() != LostTitle()) ShowApplicationTitle(LostTitle());
}

}  // namespace kbln
