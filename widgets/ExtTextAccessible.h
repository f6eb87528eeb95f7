// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a value display tells a screen reader and GUI automation: its name is
// the text it shows, with its unit (after its human name when no caption
// label is its buddy), its value the number it shows (none while it shows no
// reading), and its value text the text as shown.

class QAccessibleInterface;
class QLabel;
class QObject;
class QString;

namespace kbln {

// A plain label that shows data (the clock, a notice, an indicator, a count)
// tells what it shows: its accessible name is its human name and the text it
// shows ("Дата-время регистратора: 25.12.2026 05:31:07"), the text alone
// where a caption label is its buddy or the human name is empty. Its widget
// keeps no accessible name of its own, so that each new text is told as Qt
// tells a label's text change. Mark it before it is first shown.
void MarkDataLabel(QLabel& label, const QString& humanName);

// The accessibility interface of a TExtText and of a marked data label;
// installed once as Qt's factory.
QAccessibleInterface* AccessibleExtTextFactory(const QString& className, QObject* object);
// Qt asks its factories for each control's accessibility interface; ours goes
// in with the first display made or label marked.
void InstallExtTextAccessibility();

}  // namespace kbln
