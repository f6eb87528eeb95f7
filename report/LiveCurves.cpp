// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/LiveCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "measure/CraneState.h"
#include "settings/Layout.h"

namespace kbln::report {

namespace {

constexpr std::uint16_t kTopWord = std::numeric_limits<std::uint16_t>::max();

struct Channel {
    int word;                       // index in the words RAM 32, 34, ...
    long double CraneState::*volts;
    long double CraneState::*value;
};

Channel ChannelOf(Sensor sensor) {
    switch (sensor) {
        case Sensor::Length: return {2, &CraneState::LengthVolts, &CraneState::BoomLength};
        case Sensor::Angle: return {3, &CraneState::AngleVolts, &CraneState::BoomAngle};
        case Sensor::Azimuth: break;
    }
    return {4, &CraneState::AzimuthVolts, &CraneState::Azimuth};
}

}  // namespace

std::vector<PlotPoint> SensorCurve(const SettingsImage& settings, Sensor sensor, Range volts, int count) {
    if (!(volts.to > 0) || count < 2) return {};
    volts.from = std::max(volts.from, 0.0L);
    // The computation scales a word by SupplyVolts / RefWord: with the supply
    // of this copy at the top of the range, the words span the range finely.
    SettingsImage probe = settings;
    probe.PutReal24(SettingsAddr::SupplyVolts, volts.to);
    const long double voltsPerCount = probe.GetReal24(SettingsAddr::SupplyVolts) / kTopWord;
    const Channel channel = ChannelOf(sensor);
    std::vector<PlotPoint> curve;
    CraneState state;
    for (int k = 0; k < count; ++k) {
        const long double v = volts.from + (volts.to - volts.from) * k / (count - 1);
        RawReadings raw;
        raw.Words[0] = kTopWord;
        raw.Words[channel.word] = static_cast<std::uint16_t>(std::clamp(std::lround(v / voltsPerCount), 0L, long{kTopWord}));
        ComputeCraneState(raw, probe, state);
        curve.push_back({state.*channel.volts, state.*channel.value});
    }
    return curve;
}

}  // namespace kbln::report
