// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader says without being asked, whatever has the focus: the
// link lost and back, the result of a transfer and how far it is, the
// result of a recording or of the test load.
//
// The mechanism is a notification object (Qt's QAccessible::Notification,
// AT-SPI's role "notification") in the main window, invisible to the eye:
// each announcement becomes its name, and it tells the screen reader that it
// is showing afresh (QAccessible::ObjectShow). Orca speaks such a
// notification from any window, with or without the focus, and keeps it in
// its list of notifications. Qt 6.4 offers nothing better for Orca 43: it
// has no announcement event (Qt 6.8 brought one); a name change reaches
// Orca with the object in place of the new name, so Orca says nothing of it
// (and it drops a label's name change outright); a QAccessible::Alert event
// never leaves Qt's AT-SPI bridge; and Orca does not speak an alert that
// appears. On Windows the same object is there for UI Automation, but Qt 6.4
// passes neither ObjectShow nor a name change on to it: the windows' own
// boxes, the focus and the number fields' values are what NVDA hears.

#include <QString>
#include <QWidget>

namespace kbln {

// Says `text` to the engineer's screen reader, once. Nothing while no
// announcer exists (before the main window is made).
void Announce(const QString& text);

class Announcer : public QWidget {
    Q_OBJECT

public:
    // Inside `window`, which is on the screen whenever the program is.
    explicit Announcer(QWidget& window);
    ~Announcer() override;

    // The last announcement, which is its accessible name.
    const QString& Said() const { return said_; }
    void Say(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString said_;
};

}  // namespace kbln
