// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program tells a screen reader by itself, as a test hears it: every
// accessibility event it sends, and among them the announcements (a
// notification shown afresh, read by its name).

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

#include "widgets/AccessibleEvents.h"

namespace kbln::test {

class AccessibilityEvents {
public:
    struct Told {
        QPointer<QObject> object;
        QAccessible::Event type;
        QString name;   // the object's accessible name as the event went out
        QString shown;  // and its accessible value (a field's text)
        double value;   // a value change's number, else 0
    };

    AccessibilityEvents() {
        ListenToAccessibility([this](QAccessibleEvent& event) { Note(event); });
    }
    ~AccessibilityEvents() { ListenToAccessibility(nullptr); }
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    // The announcements, in the order they were made.
    QStringList Announced() const {
        QStringList said;
        for (const Told& t : told)
            if (t.type == QAccessible::ObjectShow && IsNotification(t.object)) said << t.name;
        return said;
    }
    // The events of one object of one type.
    std::vector<Told> Of(const QObject* object, QAccessible::Event type) const {
        std::vector<Told> found;
        for (const Told& t : told)
            if (t.object == object && t.type == type) found.push_back(t);
        return found;
    }
    void Clear() { told.clear(); }

    std::vector<Told> told;

private:
    static bool IsNotification(QObject* object) {
        QAccessibleInterface* accessible = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
        return accessible && accessible->role() == QAccessible::Notification;
    }
    void Note(QAccessibleEvent& event) {
        QAccessibleInterface* accessible = event.accessibleInterface();
        const double value = event.type() == QAccessible::ValueChanged
                                 ? static_cast<QAccessibleValueChangeEvent&>(event).value().toDouble()
                                 : 0;
        told.push_back({event.object(), event.type(), accessible ? accessible->text(QAccessible::Name) : QString(),
                        accessible ? accessible->text(QAccessible::Value) : QString(), value});
    }
};

}  // namespace kbln::test
