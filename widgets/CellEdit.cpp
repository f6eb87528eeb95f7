// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/CellEdit.h"

#include <limits>

#include "measure/FormatValue.h"
#include "widgets/LineEditAccessible.h"

namespace kbln {

TCellEdit::TCellEdit(QWidget* parent) : QLineEdit(parent) { InstallLineEditAccessibility(); }

double TCellEdit::Number() const {
    const auto number = ParseValueText(text().toStdString());
    // NaN compares unequal even to itself, so a caller must test with std::isnan; == would miss an
    // unreadable cell.
    return number ? static_cast<double>(*number) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace kbln
