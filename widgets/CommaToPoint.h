// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A typed comma becomes a point, so that numbers read the same whatever the
// keyboard's decimal key gives: as an event filter on any editor, or through
// the point's press in a widget's own key handling.

#include <QKeyEvent>
#include <QObject>

namespace kbln {

class CommaToPoint : public QObject {
public:
    using QObject::QObject;

    static bool IsComma(const QKeyEvent& key);
    // The same press, with the point's key and text in place of the comma's.
    static QKeyEvent AsPoint(const QKeyEvent& comma);

protected:
    // Sends the watched object the point instead of a comma it is given.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kbln
