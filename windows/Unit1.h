// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: it finds the recorder and reads its settings at start-up,
// slides in its buttons, shows the recorder's clock, keeps the live crane
// state current, launches the other windows and asks about unsaved settings
// when it closes.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "windows/CraneChanges.h"

namespace kbln {

class Announcer;
class LinkWatch;
class StatusLine;

class TForm1 : public QMainWindow {
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The registration check button follows storage byte 1126 (0 = confirmed).
    void FollowServiceInfoConfirmed();
    // Closes each visible setup and calibration window, in a fixed order.
    void CloseSetupWindows();
    // What the engineer started and what came of it, in the status bar with
    // the time, and to the screen reader.
    void TellDone(const QString& done);
    // The length, azimuth and cylinder buttons follow the crane's configuration.
    void FollowCraneChange(CraneChange change);
    // The calibration buttons stay off while a check window is open.
    void HoldCalibration(bool held);
    // The registration check is open once the service information was confirmed.
    void AllowRegistrationCheck(bool allowed);
    // COM `number` in the status bar: the recorder's port.
    void ShowPort(int number);

    static constexpr int PanelWidth = 230;  // the button panel, slid in

    bool LinkReady = false;
    int StartupTicks = 0;  // Timer1's tick counter

    QWidget* Panel1;         // the button panel, slid in
    QGroupBox* GroupBox1;    // "Дата-время регистратора"
    QLabel* StaticText1;     // the recorder's clock
    QGroupBox* GroupBox2;    // "Параметры крана"
    QPushButton* Button8;    // "Грузоподъемность"
    QPushButton* Button1;    // "Стрела"
    QPushButton* Button2;    // "Датчики"
    QPushButton* Button3;    // "Гидроцилиндр"
    QGroupBox* GroupBox3;    // "Юстировка"
    QPushButton* Button4;    // "Длина стрелы"
    QPushButton* Button5;    // "Угол стрелы"
    QPushButton* Button6;    // "Азимут"
    QPushButton* Button7;    // "Вес груза"
    QPushButton* Button9;    // "Вылет"
    QPushButton* Button12;   // "Проверка юстировки"
    QPushButton* Button10;   // "Служебная информация"
    QPushButton* Button11;   // "Проверка регистрации параметров"
    QMenu* N1;               // "Файл"
    QAction* N2;             // "Загрузить установки из регистратора"
    QAction* N3;             // "Загрузить установки из файла"
    QAction* N5;             // "Сохранить установки в файле"
    QAction* N4;             // "Записать установки в регистратор"
    QAction* N8;             // "Прочитать данные накопителя в файл"
    QAction* N9;             // "Отчёт о юстировке…"
    QAction* N10;            // "Архив крана…"
    QAction* N11;            // "Протокол юстировки…"
    QAction* N7;             // "Справка"
    QAction* About1;         // "О программе"
    QTimer* Timer1;          // start-up, 200 ms, two ticks
    QTimer* Timer2;          // recorder clock, 1000 ms
    QTimer* Timer3;          // live crane state, 300 ms
    QTimer* Timer4;          // panel slide-in, 20 ms
    QLabel* LinkNotice;      // "НЕТ СВЯЗИ С РЕГИСТРАТОРОМ ...", while the link is lost
    LinkWatch* LinkWatch1;   // tells of a lost link and looks for the recorder again
    StatusLine* Status;      // the port, the recorder, the crane, the link and the unsaved changes
    Announcer* Announcements;  // what a screen reader is told unasked

    void Button10Click();
    void Button11Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildPanel();
    void BuildMenu();
    void BuildLinkNotice();
    void ConnectButtons();
    void StartUp();
    void StartupTick();
    void SlideTick();
    void ClockTick();
    void MeasureTick();
    void ShowBehind(QWidget& window);
    bool CloseQuery();

    bool startedUp_ = false;
};

}  // namespace kbln
