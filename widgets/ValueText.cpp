// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ValueText.h"

#include <QWidget>

#include <algorithm>

#include "measure/FormatValue.h"

namespace kbln {

QString CutTo255(const QString& text) {
    constexpr qsizetype kLimit = 255;
    if (text.size() <= kLimit) return text;
    // A character outside the basic plane takes two units; never split one.
    const qsizetype cut = text.at(kLimit - 1).isHighSurrogate() ? kLimit - 1 : kLimit;
    // With a high surrogate at index 254 only 254 units stay.
    return text.left(cut);
}

QString FormatValueText(const QString& format, long double x) {
    return QString::fromStdString(FormatValue(format.toStdString(), x));
}

void FitFontToHeight(QWidget& widget) {
    // Height 25 gives 50 / 3 = 16 points; height 1 gives 0, raised to 1.
    const int points = std::max(1, widget.height() * 2 / 3);
    if (widget.font().pointSize() == points) return;
    QFont font = widget.font();
    font.setPointSize(points);
    widget.setFont(font);
}

}  // namespace kbln
