// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start-up and its timers.

#include <QCoreApplication>
#include <QMenu>

#include "link/Commands.h"
#include "windows/Find_.h"
#include "link/UsbPortEnable.h"
#include "measure/CraneState.h"
#include "settings/CraneConfig.h"
#include "settings/Layout.h"
#include "windows/Progress_.h"
#include "settings/Transfers.h"
#include "windows/ArchiveSession.h"
#include "windows/DateText.h"
#include "windows/Dialogs.h"
#include "windows/Forms.h"
#include "windows/Info_.h"
#include "windows/LinkWatch.h"
#include "windows/Measurements.h"
#include "windows/Sensor_.h"
#include "windows/SettingsFlows.h"
#include "windows/StatusLine.h"
#include "windows/Unit1.h"

namespace kbln {

namespace {

QString VersionMessage(std::uint16_t recorder) {
    return QStringLiteral("Несоответствие версий юстировочной программы: ") +
           QString::fromStdString(FormatVersion(ExpectedVersion)) + QStringLiteral(" и регистратора: ") +
           QString::fromStdString(FormatVersion(recorder)) + " !";
}

// The keyboard starts at the panel's first button once the work can begin,
// where a Tab from nowhere would bring it, so that a screen reader says where
// the engineer stands without being asked.
void FocusFirstButton(QWidget& panel) {
    for (QWidget* w = panel.nextInFocusChain(); panel.isAncestorOf(w); w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return w->setFocus(Qt::TabFocusReason);
}

}  // namespace

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A show event comes again whenever the window is shown anew or restored; the flag lets the
    // start-up run once.
    if (startedUp_) return;
    startedUp_ = true;
    // After the window has come up: the search shows its own window meanwhile.
    QMetaObject::invokeMethod(this, [this] { StartUp(); }, Qt::QueuedConnection);
}

void TForm1::StartUp() {
    CentreOnScreen(*this);
    // Events are processed during the search, so the menu could be used before there is a link. N2
    // and N4 come back below, N1 at the end of the slide.
    N1->setEnabled(false);
    N4->setEnabled(false);
    N2->setEnabled(false);
    CraneState& state = TheCraneState();
    // The voltages stay at zero until MeasureTick() runs, which is after the settings are read.
    state.PressureVolts = state.LengthVolts = state.AngleVolts = state.AzimuthVolts = state.RodVolts = 0;
    LinkReady = false;
    UsbRestartUi usb;
    usb.Pump = [] { QCoreApplication::processEvents(); };
    RestartUsbAdapter(usb);
    TFind_Form& find = *TheForms().Find_Form;
    int port = 0;
    if (!FindRecorder(find.Ui(), port)) {
        TheDialogs().Inform(QStringLiteral("Не удается установить связь с регистратором ! Проверьте правильность соединений !"));
    } else if (std::uint16_t version = 0; ReadVersion(version)) {
        // Set before the comparison, so the status line has the port and version even of a
        // recorder that is then refused.
        Status->SetPort(port);
        Status->SetRecorderVersion(version);
        if (version == ExpectedVersion)
            LinkReady = true;
        else
            TheDialogs().Inform(VersionMessage(version));
    }
    // Reached on success and failure alike, after any message has been answered.
    find.close();
    if (!LinkReady) {
        close();
        return;
    }
    for (QPushButton* b : {Button10, Button11, Button12}) b->setEnabled(true);
    N2->setEnabled(true);
    N4->setEnabled(true);
    // Its second tick, 400 ms from here, reads the settings.
    Timer1->start();
}

// The first tick only counts; the settings are read on the second.
void TForm1::StartupTick() {
    if (++StartupTicks < 2) return;
    Timer1->stop();
    if (!LinkReady) {
        close();
        return;
    }
    TProgress_Form& progress = *TheForms().Progress_Form;
    progress.ShowWith(QStringLiteral("Чтение установок из регистратора"));
    QCoreApplication::processEvents();
    const StartupRead read = ReadSettingsAtStartup(Settings(), progress.Ui());
    progress.CloseProgress();
    PresetFileName().clear();
    if (read == StartupRead::Failed) {
        TheDialogs().Inform(QStringLiteral("Линия связи неустойчива ! Проверьте правильность монтажа !"));
        close();
        return;
    }
    N4->setEnabled(true);
    N2->setEnabled(true);
    Panel1->resize(0, Panel1->height());
    Panel1->show();
    FocusFirstButton(*Panel1);
    Settings().SettingsPending = Settings().SettingsModified = false;
    Timer2->start();
    Timer3->start();
    Timer4->start();
    LinkWatch1->Watch();
    if (read == StartupRead::Blank) {
        // A new recorder gets the demo crane.
        PresetFileName() = DemoSettingsPath();
        LoadSettingsFile();
        Button2->click();
        WriteTheDemoCrane();
    }
    if (read == StartupRead::Read) {
        TheArchiveSession().NoteRead(Settings());
        TellDone(QStringLiteral("Установки загружены из регистратора"));
        TellIfWriteWasCutOff();
    }
    FollowServiceInfoConfirmed();
    Button3->setEnabled(TheCraneConfig().byPressure);
    TheForms().Info_Form->ReadCraneName();  // the status bar and the save dialog name the crane
    Status->Refresh();
    TheDialogs().Beep();
}

void TForm1::FollowServiceInfoConfirmed() {
    // Starts nonzero, so a failed read that stores nothing leaves the button disabled.
    std::uint8_t confirmed = 255;
    ReadByte(MemSpace::Storage, StorageAddr::ServiceInfoConfirmed, confirmed);
    Button11->setEnabled(confirmed == 0);
}

// Ten ticks of 23 pixels bring the panel in; the last one sets the recorder's clock.
void TForm1::SlideTick() {
    if (Panel1->width() >= PanelWidth - 23) Timer4->stop();
    Panel1->resize(Panel1->width() + 23, Panel1->height());
    if (Timer4->isActive()) return;
    StaticText1->show();
    WriteClock(MemSpace::Clock, 0);
    Button4->setEnabled(TheCraneConfig().telescopic);
    Button6->setEnabled(TheCraneConfig().azimuth);
    N1->setEnabled(true);
}

void TForm1::ClockTick() {
    DateTime t;
    // A failed read replaces the last time with question marks, so a stale time does not pass for
    // the current one.
    StaticText1->setText(ReadClock(MemSpace::Clock, 0, t) ? ShortDateLongTime(t) : QStringLiteral("???"));
}

void TForm1::MeasureTick() {
    Timer3->stop();
    MeasureCraneState(TheCraneState());
    Timer3->start();
    emit TheMeasurements().Measured();
}

}  // namespace kbln
