// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one change notice between windows. A window that changed the crane's
// configuration or geometry in the settings image says what it changed; the
// windows that follow it react in their own files (FollowCraneChange), in the
// order the program connects them (see Forms.cpp). No window touches another
// window's controls for it.

#include <QObject>

namespace kbln {

enum class CraneChange {
    Telescopic,      // the boom type became telescopic
    ConstantLength,  // the boom type became of constant length
    AzimuthFitted,   // an azimuth sensor is fitted
    NoAzimuth,       // no azimuth sensor any more
    ByPressure,      // the sensors window shows the load by cylinder pressure
    ByRopeForce,     // … by the rope's force
    RodCompensated,  // the cylinder window shows the rod compensation on
    Points,          // the geometry window's calibration points changed
};

class CraneChanges : public QObject {
    Q_OBJECT

public:
    void Tell(CraneChange change) { emit Changed(change); }

signals:
    void Changed(CraneChange change);
};

CraneChanges& TheCraneChanges();

}  // namespace kbln
