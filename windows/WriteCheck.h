// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Before the settings go into the recorder, the write's question tells the
// engineer what the settings rules find wrong with the image, so that a
// faulty crane is never written without a word.

#include <QString>

namespace kbln {

// "Установки содержат ошибки:", the first findings one a line (with how
// many more there are), each in the words of the windows that show its
// numbers, and "Записать всё равно?"; empty when the image keeps every rule.
QString FindingsQuestion();
// The write's own question when the image keeps every rule; otherwise the
// findings' question in its place.
QString WriteQuestion(const QString& question);
// The question, and below it the findings' question when there is one: a
// question of its own kind (the closing one, with Cancel) stays what it is.
QString QuestionAboveFindings(const QString& question);

}  // namespace kbln
