// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The live measurement as a service: the main window measures the crane's
// state on its timer and tells each measurement here; whatever needs every
// new measurement (a recording's sample) follows this notice instead of
// another window's timer. A window whose own requests must not mix with the
// measurement's asks it to rest, and to resume when it is done.

#include <QObject>

namespace kbln {

class Measurements : public QObject {
    Q_OBJECT

public:
    void Rest() { emit Resting(true); }
    void Resume() { emit Resting(false); }

signals:
    // A measurement of the crane's state is in, stale or not.
    void Measured();
    // The measuring timer stops (true) or runs again (false).
    void Resting(bool resting);
};

Measurements& TheMeasurements();

}  // namespace kbln
