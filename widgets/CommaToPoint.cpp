// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/CommaToPoint.h"

#include <QCoreApplication>

namespace kbln {

// Goes by the typed text, not the key code, so a keypad key that types a comma counts.
bool CommaToPoint::IsComma(const QKeyEvent& key) { return key.text() == QStringLiteral(","); }

QKeyEvent CommaToPoint::AsPoint(const QKeyEvent& comma) {
    return QKeyEvent(comma.type(), Qt::Key_Period, comma.modifiers(), QStringLiteral("."), comma.isAutoRepeat(),
                     static_cast<quint16>(comma.count()));
}

bool CommaToPoint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!IsComma(*key)) return false;
    QKeyEvent point = AsPoint(*key);
    // Delivered before the call returns, so a stack event will do; the point meets this filter
    // again and passes, its text being no comma.
    QCoreApplication::sendEvent(watched, &point);
    return true;
}

}  // namespace kbln
