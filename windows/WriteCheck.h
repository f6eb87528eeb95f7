// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Before the settings go into the recorder, the write's question tells the
// engineer what the settings rules find wrong with the image, so that a
// faulty crane is never written without a word.

#include <QString>

namespace kbln {

// The write's own question when the image keeps every rule; otherwise, in
// its place, "Установки содержат ошибки:", the first findings one a line
// (with how many more there are) and "Записать всё равно?".
QString WriteQuestion(const QString& question);

}  // namespace kbln
