// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/CellEdit.h"

#include <QAccessible>
#include <QTimer>

#include <limits>

#include "measure/FormatValue.h"
#include "widgets/AccessibleEvents.h"
#include "widgets/LineEditAccessible.h"

namespace kbln {

TCellEdit::TCellEdit(QWidget* parent) : QLineEdit(parent) { InstallLineEditAccessibility(); }

double TCellEdit::Number() const {
    const auto number = ParseValueText(text().toStdString());
    return number ? static_cast<double>(*number) : std::numeric_limits<double>::quiet_NaN();
}

// After the focus event itself, which Qt tells once this has run.
void TCellEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus() || !AccessibilityHeard()) return;
        QAccessibleValueChangeEvent told(this, Number());
        TellAccessibility(told);
    });
}

}  // namespace kbln
