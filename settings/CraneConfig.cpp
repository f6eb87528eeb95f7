// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CraneConfig.h"

namespace kbln {

namespace A = SettingsAddr;

namespace {
// Any other nonzero value of the boom type lays out a telescopic boom but
// matches the first length point alone.
constexpr std::uint8_t kLengthMeasured = 255;
}  // namespace

CraneConfig::CraneConfig(const SettingsImage& s)
    : telescopic(s.GetByte(A::BoomTelescopic) != 0),
      lengthMeasured(s.GetByte(A::BoomTelescopic) == kLengthMeasured),
      byPressure(s.GetByte(A::LoadByPressure) != 0),
      rodSwitch(s.GetByte(A::RodCompensation) != 0),
      rodCompensated(byPressure && rodSwitch),
      azimuth(s.GetByte(A::AzimuthFitted) != 0),
      // On a telescopic boom, and while the select byte is below 100.
      rowsByLength(telescopic && s.GetByte(A::ChartSelectByte) < 100),
      rows(s.GetByte(A::CapacityRowCount) <= A::CapacityRowsMax ? s.GetByte(A::CapacityRowCount) : 0),
      lengthRows(telescopic ? 3 : 1),
      offsetColumns(byPressure ? lengthRows : 1),
      offsetRows(byPressure ? 3 : 1) {}

bool CraneConfig::InUse(A::ToleranceChannel channel) const {
    switch (channel) {
        case A::ToleranceChannel::Length: return telescopic;
        case A::ToleranceChannel::Azimuth: return azimuth;
        case A::ToleranceChannel::RodPressure: return rodCompensated;
        default: return true;
    }
}

CraneConfig TheCraneConfig() { return CraneConfig(Settings()); }

}  // namespace kbln
