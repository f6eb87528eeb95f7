// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told of a single-line field: its whole text. Orca
// 43 reads a focused field's line run by run of its text attributes (their
// language), and the runs Qt 6.4's own interface gives end short of the last
// character, which is never said ("0.44" of "0.443", a number's unit lost, a
// crane's name cut short; Qt's own file name field alike). Every QLineEdit
// of the program, a dialog's included, gets this interface instead: its
// line is the field's whole text, in one run of attributes.
//
// A number field (TExtEdit) also tells its number as a value, and one that
// steps (TSpinExtEdit) is a spin box: Orca reads a spin box with its label
// and whole text when it gets the focus, and its new text after each value
// change, so that every step and every applied number is heard. A table
// cell's editor (TCellEdit) tells its number too, and only while it has the
// focus.

class QAccessibleInterface;
class QObject;
class QString;

namespace kbln {

QAccessibleInterface* AccessibleLineEditFactory(const QString& className, QObject* object);
// Qt asks its factories for each control's accessibility interface; ours
// goes in with the first number field made.
void InstallLineEditAccessibility();

}  // namespace kbln
