// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's status bar: where the program stands, at a glance. The
// port and the device behind it, the recorder's version, the crane the
// service information names, the link, and two marks in words: whether the
// settings changed since they were last saved to a file and since they were
// last written to the recorder. A transfer that worked says so there, with
// its time, since it no longer shows a box. The bar follows the settings'
// change flags and the link by itself: the windows that change them need not
// tell it. So does the window's title: "*" while there are unsaved changes,
// and "НЕТ СВЯЗИ" at its start while the link is lost; the window's
// accessible name follows the title's words.

#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QTimer>

#include <cstdint>

namespace kbln {

class StatusLine : public QObject {
public:
    // The marks' and the link's words.
    static const QString FileUnchanged, FileChanged, RecorderUnchanged, RecorderChanged;
    static const QString LinkUp, LinkDown, LinkChecking, LinkOther, LinkNotYet;

    // The title without its marks.
    static const QString Caption;  // "Юстировка регистратора параметров КБ-ЛН-04"

    // In `window`'s status bar, and over its title.
    explicit StatusLine(QMainWindow& window);

    // COM `number`, the recorder's port, and the device behind it where the system names one.
    void SetPort(int number);
    void SetRecorderVersion(std::uint16_t version);
    // What the engineer started and what came of it, followed by the PC's time ("05:31").
    void Tell(const QString& done);
    // Reads the flags, the link and the crane afresh; the bar's timer does so too.
    void Refresh();

    QLabel* Port;          // "Порт COM1 (/dev/ttyUSB0)"
    QLabel* Version;       // "Регистратор 01.03"
    QLabel* Crane;         // "Кран: КС-55713 зав.1234"
    QLabel* Connection;    // "Связь есть", "НЕТ СВЯЗИ" ...
    QLabel* FileMark;      // changed since the last save to a file
    QLabel* RecorderMark;  // changed since the last write to the recorder
    QLabel* Done;          // the last transfer that worked, with its time

private:
    QString LinkWords() const;
    void ShowTitle();

    QMainWindow& window_;
    QTimer* timer_;
};

// The device behind COM `number` where the system names one ("/dev/ttyUSB0"),
// else empty (on Windows COM n is the device's own name).
QString PortDevice(int number);

}  // namespace kbln
