// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The live measurement as a service: the main window measures the crane's
// state on its timer and tells each measurement here; whatever needs every
// new measurement (a recording's sample) follows this notice instead of
// another window's timer.

#include <QObject>

namespace kbln {

class Measurements : public QObject {
    Q_OBJECT

signals:
    // A measurement of the crane's state is in, stale or not.
    void Measured();
};

Measurements& TheMeasurements();

}  // namespace kbln
