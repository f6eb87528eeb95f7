// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader says without being asked, whatever has the focus: the
// link lost and back, the result of a transfer and how far it is, the
// result of a recording or of the test load.
//
// The mechanism is a notification object (Qt's QAccessible::Notification,
// AT-SPI's role "notification") in the main window, invisible to the eye:
// each announcement becomes its name, and it tells the screen reader that it
// is showing afresh (QAccessible::ObjectShow). Orca reads the name when it
// comes to the event, which may be a while later, so announcements made in
// quick succession each take a notification of their own, in turn from a
// few. Orca speaks such a
// notification from any window, with or without the focus, and keeps it in
// its list of notifications. Qt 6.4 offers nothing better for Orca 43: it
// has no announcement event (Qt 6.8 brought one); a name change reaches
// Orca with the object in place of the new name, so Orca says nothing of it
// (and it drops a label's name change outright); a QAccessible::Alert event
// never leaves Qt's AT-SPI bridge; and Orca does not speak an alert that
// appears. On Windows Qt 6.4 passes neither ObjectShow nor a name change on
// to UI Automation, so each announcement is also raised there as a UI
// Automation notification of the main window, which NVDA and Narrator speak.

#include <QString>
#include <QWidget>

#include <array>

namespace kbln {

// Says `text` to the engineer's screen reader, once. Nothing while no
// announcer exists (before the main window is made).
void Announce(const QString& text);

// One notification: its accessible name is what it says.
class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(QWidget* parent);
    const QString& Text() const { return text_; }
    void Say(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

class Announcer : public QWidget {
public:
    // Inside `window`, which is on the screen whenever the program is.
    explicit Announcer(QWidget& window);
    ~Announcer() override;

    void Say(const QString& text);

private:
    std::array<Notice*, 8> notices_{};
    std::size_t next_ = 0;
};

}  // namespace kbln
