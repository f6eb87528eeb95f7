// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/AccessibleEvents.h"

#include <QAccessible>

#include <utility>

namespace kbln {

namespace {

AccessibilityListener& Listener() {
    // Built on the first call, so it is ready even during another file's static initialisation;
    // empty until a test sets it.
    static AccessibilityListener listener;
    return listener;
}

}  // namespace

bool AccessibilityHeard() { return QAccessible::isActive() || Listener(); }

void TellAccessibility(QAccessibleEvent& event) {
    // Called before Qt gets the event, with or without an active bridge.
    if (const AccessibilityListener& listener = Listener()) listener(event);
    QAccessible::updateAccessibility(&event);
}

void ListenToAccessibility(AccessibilityListener listener) { Listener() = std::move(listener); }

}  // namespace kbln
