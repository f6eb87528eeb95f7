// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the value widgets share on the Qt side: their texts and their font.

#include <QString>

class QWidget;

namespace kbln {

// A format or caption text kept to its first 255 characters.
QString CutTo255(const QString& text);

// FormatValue for Qt texts.
QString FormatValueText(const QString& format, long double x);

// The font follows the height: height × 2 / 3 points (integer division),
// at least one point so that a squeezed widget still has a valid font.
void FitFontToHeight(QWidget& widget);

}  // namespace kbln
