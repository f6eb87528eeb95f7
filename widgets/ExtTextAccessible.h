#pragma once
// What a value display tells a screen reader and GUI automation: its human
// name is its label, its value the number it shows (none while it shows no
// reading), and its text the value as shown, with its unit.

class QAccessibleInterface;
class QObject;
class QString;

namespace kbln {

// The accessibility interface of a TExtText; installed once as Qt's factory.
QAccessibleInterface* AccessibleExtTextFactory(const QString& className, QObject* object);

}  // namespace kbln
