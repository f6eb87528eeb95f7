// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/CraneState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "link/Commands.h"
#include "link/Pribor_Fun.h"
#include "measure/Interpolation.h"
#include "settings/Layout.h"

namespace kbln {

bool ReadRawReadings(RawReadings& raw) {
    std::array<std::uint16_t, 4> words;
    bool allRead = true;
    for (int half = 0; half < 2; ++half) {
        if (ReadWords4(MemSpace::Ram, RamAddr::RefWord + 8 * half, words))
            std::copy(words.begin(), words.end(), raw.Words.begin() + 4 * half);
        else
            allRead = false;
    }
    return ReadByte(MemSpace::Ram, RamAddr::Inputs, raw.Inputs) && allRead;
}

namespace {

namespace A = SettingsAddr;

// The settings are read afresh at every computation, through small readers
// named after what they give.
struct Calibration {
    const SettingsImage& image;

    long double Real(std::uint16_t address) const { return image.GetReal24(address); }
    long double At(std::uint16_t base, int k) const { return Real(A::Point(base, k)); }
    bool Flag(std::uint16_t address) const { return image.GetByte(address) != 0; }

    // The three-point curve of a table of three values over the calibration
    // points `xs`.
    long double Fit(std::uint16_t xs, std::uint16_t ys, long double x) const {
        return RationalFit3(At(xs, 0), At(ys, 0), At(xs, 1), At(ys, 1), At(xs, 2), At(ys, 2), x);
    }
};

constexpr long double Radians(long double degrees) { return degrees * std::numbers::pi_v<long double> / 180; }

// A reference word this low is no reading: the voltages are then the raw words.
constexpr std::uint16_t LowestRefWord = 200;

void ComputeVoltages(const Calibration& c, CraneState& s) {
    s.VoltsPerCount = s.RefWord <= LowestRefWord ? 1.0L : c.Real(A::SupplyVolts) / s.RefWord;
    const auto volts = [&](int word) { return s.Words[word] * s.VoltsPerCount; };
    s.PressureVolts = volts(1);
    s.LengthVolts = volts(2);
    s.AngleVolts = volts(3);
    s.AzimuthVolts = volts(4);
    s.RodVolts = volts(5);
    s.NetPressureVolts = c.Flag(A::RodCompensation) ? s.PressureVolts - c.Real(A::RodRatio) * s.RodVolts
                                                     : s.PressureVolts;
}

// The sensor voltages are held inside their calibration range, so length and
// angle never leave the range of their end points.
void ComputeBoom(const Calibration& c, CraneState& s) {
    if (c.Flag(A::BoomTelescopic)) {
        const long double u = ClampBetween(c.At(A::LengthPointVolts, 0), s.LengthVolts, c.At(A::LengthPointVolts, 2));
        s.BoomLength = c.Fit(A::LengthPointVolts, A::LengthPoints, u);
    } else {
        s.BoomLength = c.At(A::LengthPoints, 0);
    }
    const long double u = ClampBetween(c.At(A::AnglePointVolts, 0), s.AngleVolts, c.At(A::AnglePointVolts, 2));
    s.BoomAngle = c.Fit(A::AnglePointVolts, A::AnglePoints, u);
}

void ComputeLoad(const Calibration& c, CraneState& s) {
    const long double norm = c.Real(A::LoadNorm);
    if (c.Flag(A::LoadByPressure)) {
        const long double offset = QuadraticSurface(A::LoadOffsetsBase, s.BoomAngle, s.BoomLength, c.image);
        const long double sensitivity = RationalSurface(A::LoadSensitivitiesBase, s.BoomAngle, s.BoomLength, c.image);
        s.Load = (s.NetPressureVolts - offset) * sensitivity * norm;
    } else {
        s.Load = (s.PressureVolts - c.Real(A::LoadOffsets(0, 0))) * c.Real(A::LoadSensitivities(0, 0)) * norm;
    }
}

// The boom bends under the load: its tip sinks by a coefficient (degrees per
// tonne) that depends on the boom length.
void ComputeRadius(const Calibration& c, CraneState& s) {
    const bool telescopic = c.Flag(A::BoomTelescopic);
    const long double deflection =
        telescopic ? c.Fit(A::LengthPoints, A::DeflectionAngles, s.BoomLength) : c.At(A::DeflectionAngles, 0);
    s.DeflectedAngle = s.BoomAngle + std::cos(Radians(s.BoomAngle)) * deflection * s.Load;
    const long double correction = telescopic ? LinearFit2(c.At(A::LengthPoints, 0), c.At(A::RadiusNorms, 0),
                                                           c.At(A::LengthPoints, 2), c.At(A::RadiusNorms, 1),
                                                           s.BoomLength)
                                              : c.At(A::RadiusNorms, 0);
    const long double angle = Radians(s.DeflectedAngle);
    s.Radius = c.Real(A::RadiusOffset) + s.BoomLength * std::cos(angle) + correction * std::sin(angle);
}

// The first row whose length exceeds the boom length, the slot after the last
// row when none does; row 0 unless the rows are chosen by length.
std::int32_t ChooseChartRow(const Calibration& c, long double boomLength) {
    constexpr std::uint8_t chooseByLengthBelow = 100;
    if (c.image.GetByte(A::ChartSelectByte) >= chooseByLengthBelow) return 0;
    const std::int32_t last = LastCapacityRow(c.image);
    std::int32_t row = 0;
    for (; row < last; ++row) {
        if (!c.Flag(A::BoomTelescopic)) break;
        if (boomLength < c.Real(A::CapacityRow(row) + A::CapacityRowLength)) break;
    }
    return row;
}

void ComputeCapacity(const Calibration& c, CraneState& s) {
    constexpr long double smallestCapacity = 0.001L;
    s.ChartRow = ChooseChartRow(c, s.BoomLength);
    s.Capacity = CapacityAt(s.ChartRow, s.Radius, c.image);
    if (std::fabs(s.Capacity) < smallestCapacity) s.Capacity = smallestCapacity;
    s.LoadPercent = s.Load / s.Capacity * 100;
}

// The azimuth voltage is not held in its calibration range: the slewing
// angle is extrapolated along the curve.
void ComputeAzimuth(const Calibration& c, CraneState& s) {
    s.Azimuth = c.Flag(A::AzimuthFitted) ? c.Fit(A::AzimuthPointVolts, A::AzimuthPoints, s.AzimuthVolts) : 0;
}

}  // namespace

void ComputeCraneState(const RawReadings& raw, const SettingsImage& settings, CraneState& state) {
    const Calibration c{settings};
    state.Words = raw.Words;
    state.Inputs = raw.Inputs;
    state.RefWord = raw.Words[0];
    ComputeVoltages(c, state);
    ComputeBoom(c, state);
    ComputeLoad(c, state);
    ComputeRadius(c, state);
    ComputeCapacity(c, state);
    ComputeAzimuth(c, state);
}

void MeasureCraneState(CraneState& state, const SettingsImage& settings) {
    RawReadings raw = state.Readings();
    const bool read = ReadRawReadings(raw);
    ComputeCraneState(raw, settings, state);
    state.Stale = !read || Link().LinkLost;
    state.MeasuredAt = std::chrono::steady_clock::now();
}

bool IsCurrent(const CraneState& state, std::chrono::steady_clock::time_point now) {
    if (state.Stale) return false;
    return !state.MeasuredAt || now - *state.MeasuredAt <= kLiveValueAge;
}

namespace {
CraneState& Instance() {
    static CraneState state;
    return state;
}
}  // namespace

CraneState& TheCraneState() { return Instance(); }

void ResetCraneState() { Instance() = CraneState{}; }

}  // namespace kbln
