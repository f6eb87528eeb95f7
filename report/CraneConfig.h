// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a crane's configuration bytes make the program use: the boom type,
// the load method, the rod compensation, the azimuth sensor and the rows of
// the capacity table. Rules and report judge and show only what is used.

#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"

namespace kbln::report {

struct CraneConfig {
    explicit CraneConfig(const SettingsImage& s);

    bool telescopic;      // the length is measured and the surfaces run over three length rows
    bool byPressure;      // the load from the cylinder's pressure, not the rope's force
    bool rodCompensated;  // by pressure, less the rod side's
    bool azimuth;         // an azimuth sensor is fitted
    bool rowsByLength;    // the capacity row follows the boom length
    int rows;             // capacity rows: the count, none above 100 as the table window reads it
    int lengthRows;       // length rows of the load matrices: the first alone on a boom of constant length

    // The tolerance channels that the sensors window keeps active.
    bool InUse(SettingsAddr::ToleranceChannel channel) const;
};

}  // namespace kbln::report
