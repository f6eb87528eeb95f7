// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/CraneConfig.h"

namespace kbln::report {

namespace A = SettingsAddr;

// Members are initialised in the order of their declaration, so telescopic and byPressure must
// stay declared ahead of the members computed from them. A row count above CapacityRowsMax gives
// no rows at all; it is not cut to the maximum.
CraneConfig::CraneConfig(const SettingsImage& s)
    : telescopic(s.GetByte(A::BoomTelescopic) != 0),
      byPressure(s.GetByte(A::LoadByPressure) != 0),
      rodCompensated(byPressure && s.GetByte(A::RodCompensation) != 0),
      azimuth(s.GetByte(A::AzimuthFitted) != 0),
      // On a telescopic boom, and while the select byte is below 100.
      rowsByLength(telescopic && s.GetByte(A::ChartSelectByte) < 100),
      rows(s.GetByte(A::CapacityRowCount) <= A::CapacityRowsMax ? s.GetByte(A::CapacityRowCount) : 0),
      lengthRows(telescopic ? 3 : 1) {}

// A channel without a case of its own counts as in use.
bool CraneConfig::InUse(A::ToleranceChannel channel) const {
    switch (channel) {
        case A::ToleranceChannel::Length: return telescopic;
        case A::ToleranceChannel::Azimuth: return azimuth;
        case A::ToleranceChannel::RodPressure: return rodCompensated;
        default: return true;
    }
}

}  // namespace kbln::report
