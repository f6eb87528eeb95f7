// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own evaluation of the crane's state: from the raw sensor
// words in the recorder's RAM and the calibration data of the settings image,
// the sensor voltages, boom length and angle, load, radius, rated capacity,
// load percentage and azimuth that the calibration and check windows show.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "settings/AT24WP_Fun.h"

namespace kbln {

// What one measurement reads from the recorder's RAM.
struct RawReadings {
    std::array<std::uint16_t, 8> Words{};  // RAM 32, 34, ..., 46
    std::uint8_t Inputs = 0;               // RAM 6
};

// Reads the sensor words (two requests of four words) and the input byte.
// A failed request leaves its part of `raw` as it was. True when all three
// requests succeeded.
bool ReadRawReadings(RawReadings& raw);

struct CraneState {
    std::uint16_t RefWord = 0;          // reference channel, RAM 32
    long double VoltsPerCount = 0;
    long double PressureVolts = 0;      // load sensor, RAM 34
    long double LengthVolts = 0;        // RAM 36
    long double AngleVolts = 0;         // RAM 38
    long double AzimuthVolts = 0;       // RAM 40
    long double RodVolts = 0;           // rod-side pressure, RAM 42
    long double NetPressureVolts = 0;   // PressureVolts less the rod compensation
    long double BoomLength = 0;         // m
    long double BoomAngle = 0;          // degrees from the horizontal
    long double DeflectedAngle = 0;     // BoomAngle corrected for the deflection under load
    long double Radius = 0;             // m
    long double Load = 0;               // t
    std::int32_t ChartRow = 0;          // capacity table row chosen by boom length
    long double Capacity = 0;           // t, never below 0.001 in magnitude
    long double LoadPercent = 0;
    long double Azimuth = 0;            // degrees
    std::uint8_t Inputs = 0;            // bit k (1..7) = one-shot command channel k
    std::array<std::uint16_t, 8> Words{};  // the raw words last read, RAM 32, 34, ..., 46
    // Not current: measured while the link to the recorder was lost, or with
    // a read that went unanswered. The values are those computed from the
    // words read before.
    bool Stale = false;
    // When the measurement was taken; none before the first.
    std::optional<std::chrono::steady_clock::time_point> MeasuredAt;

    RawReadings Readings() const { return {Words, Inputs}; }
};

// The measurement runs every 300 ms; values older than this missed several
// (the measurement rests, or the program was held up) and are no live values.
constexpr std::chrono::milliseconds kLiveValueAge{1000};

// The state's values may be shown and recorded as live at `now`: measured
// with every read answered, and not long ago. A state never measured by the
// program's own measurement (one set up by hand) counts as current.
bool IsCurrent(const CraneState& state, std::chrono::steady_clock::time_point now);

// Every field of `state` from the readings and the settings as they are now;
// nothing is kept from an earlier computation.
void ComputeCraneState(const RawReadings& raw, const SettingsImage& settings, CraneState& state);

// One measurement: the reads, then the computation, which goes on with the
// previous words for whatever could not be read; Stale tells either.
void MeasureCraneState(CraneState& state, const SettingsImage& settings = Settings());

// The live state of the running program.
CraneState& TheCraneState();
// Starts the program's state afresh (all zero), for tests.
void ResetCraneState();

}  // namespace kbln
