// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The accessibility events the program sends of its own accord (a value
// that changed, a step of a number field, an announcement) go to Qt through
// here. Qt hands an event on only while a platform bridge is active (AT-SPI
// with a screen reader, UI Automation with a client); the tests' offscreen
// platform has none, so a test listens here to hear what a screen reader
// would be told.

#include <functional>

class QAccessibleEvent;

namespace kbln {

// Tells the screen reader, and a listening test, of `event`.
void TellAccessibility(QAccessibleEvent& event);
// Whether anyone would hear an event: worth building one only then.
bool AccessibilityHeard();

using AccessibilityListener = std::function<void(QAccessibleEvent& event)>;
// A test hears every event the program tells from now on; nullptr ends it.
void ListenToAccessibility(AccessibilityListener listener);

}  // namespace kbln
