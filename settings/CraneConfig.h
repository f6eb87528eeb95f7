// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a crane's configuration bytes make the program use: the boom type,
// the load method, the rod compensation, the azimuth sensor, the shape of the
// load matrices and the rows of the capacity table. The one place the
// windows, the report and the rules learn the configuration: nothing else
// reads the switch bytes.

#include <cstdint>

#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"

namespace kbln {

struct CraneConfig {
    explicit CraneConfig(const SettingsImage& s);

    bool telescopic;      // the boom is laid out telescopic: three length points
    bool lengthMeasured;  // the length is measured; only the switch's own 255 does it
    bool byPressure;      // the load from the cylinder's pressure, not the rope's force
    bool rodSwitch;       // the rod compensation's own switch, whatever the method
    bool rodCompensated;  // by pressure, less the rod side's
    bool azimuth;         // an azimuth sensor is fitted
    bool rowsByLength;    // the capacity row follows the boom length
    int rows;             // capacity rows: the count, none above 100 as the table window reads it
    int lengthRows;       // length rows of the load matrices: the first alone on a boom of constant length
    // The load offsets in use: by length point, by angle point. With the rope
    // force a single offset serves every pose.
    int offsetColumns;
    int offsetRows;

    // The tolerance channels that the sensors window keeps active.
    bool InUse(SettingsAddr::ToleranceChannel channel) const;
};

// The configuration of the program's settings image.
CraneConfig TheCraneConfig();

}  // namespace kbln
