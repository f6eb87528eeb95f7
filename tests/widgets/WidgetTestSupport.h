// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the value widget tests: typing, waiting, recording events.

#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

namespace kbln::test {

// Types text into a widget key by key; characters beyond Latin-1 (Cyrillic)
// go as key events with text only, which the test library cannot click.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x100)
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
    }
}

// Runs the event loop until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(5);
    }
    return true;
}

struct Change {
    QWidget* sender;
    long double oldValue;
    long double newValue;
    bool operator==(const Change&) const = default;
};

// Records every onChangeValue of the widgets it is attached to.
struct ChangeLog {
    std::vector<Change> changes;

    auto Recorder() {
        return [this](QWidget* sender, long double oldValue, long double newValue) {
            changes.push_back({sender, oldValue, newValue});
        };
    }
};

}  // namespace kbln::test
