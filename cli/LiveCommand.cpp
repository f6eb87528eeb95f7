// SPDX-License-Identifier: GPL-3.0-or-later
// live: the crane's state as the program computes it, every 300 ms, from the
// recorder's sensor words and the settings area read from it first.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/Connection.h"
#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/Messages.h"
#include "report/Json.h"
#include "cli/NumberText.h"
#include "cli/SettingsArea.h"
#include "measure/CraneState.h"
#include "settings/Layout.h"

namespace kbln::ctl {

namespace {

using namespace std::chrono_literals;
constexpr auto kTick = 300ms;
constexpr auto kWakeEvery = 10ms;  // how soon Ctrl+C is noticed while waiting

struct Quantity {
    const char* name;
    long double CraneState::*field;
};

// The computed values of CraneState, by their names.
constexpr Quantity kQuantities[] = {
    {"VoltsPerCount", &CraneState::VoltsPerCount}, {"PressureVolts", &CraneState::PressureVolts},
    {"LengthVolts", &CraneState::LengthVolts},     {"AngleVolts", &CraneState::AngleVolts},
    {"AzimuthVolts", &CraneState::AzimuthVolts},   {"RodVolts", &CraneState::RodVolts},
    {"NetPressureVolts", &CraneState::NetPressureVolts}, {"BoomLength", &CraneState::BoomLength},
    {"BoomAngle", &CraneState::BoomAngle},         {"DeflectedAngle", &CraneState::DeflectedAngle},
    {"Radius", &CraneState::Radius},               {"Load", &CraneState::Load},
    {"Capacity", &CraneState::Capacity},           {"LoadPercent", &CraneState::LoadPercent},
    {"Azimuth", &CraneState::Azimuth},
};

void Number(JsonWriter& json, const char* key, long double x) {
    json.Key(key);
    if (HasJsonNumber(x)) json.Number(DecimalText(x));
    else json.Null();
}

// An erased settings area: a blank recorder has no calibration to compute
// from, and its values are NoDataText, as stats says of an erased counter.
bool IsBlankArea(const SettingsImage& settings) {
    const auto& b = settings.Bytes();
    return std::all_of(b.begin() + SettingsAddr::SettingsAreaHead, b.begin() + SettingsAddr::SettingsAreaHead + 4,
                       [](std::uint8_t byte) { return byte == 0xFF; });
}

// On a blank recorder the words and the inputs are the recorder's own; what
// the settings would make of them is null.
std::string JsonLine(const CraneState& s, bool blank) {
    JsonWriter json;
    json.BeginObject().Key("RefWord").Number(std::to_string(s.RefWord));
    for (const Quantity& q : kQuantities) {
        if (blank) json.Key(q.name).Null();
        else Number(json, q.name, s.*q.field);
    }
    json.Key("ChartRow");
    if (blank) json.Null();
    else json.Number(std::to_string(s.ChartRow));
    json.Key("Inputs").Number(std::to_string(s.Inputs));
    json.Key("Words").BeginArray();
    for (const std::uint16_t w : s.Words) json.Number(std::to_string(w));
    json.EndArray().EndObject();
    return json.Text();
}

// What the calibration check shows, and the one-shot inputs as the log shows them.
std::string TextLine(const CraneState& s, bool blank) {
    std::string inputs;
    for (int k = 1; k <= 7; ++k) inputs += (s.Inputs >> k & 1) ? static_cast<char>('0' + k) : '_';
    if (blank) return Format(Tr("{1}  inputs {2}"), Tr(NoDataText), inputs);
    // The per cent sign is the unit, not a printf conversion.
    // xgettext:no-c-format
    return Format(Tr("length {1} m  angle {2}°  radius {3} m  load {4} t  capacity {5} t  load {6} %  azimuth {7}°  "
                     "inputs {8}"),
                  DecimalText(s.BoomLength), DecimalText(s.BoomAngle), DecimalText(s.Radius), DecimalText(s.Load),
                  DecimalText(s.Capacity), DecimalText(s.LoadPercent), DecimalText(s.Azimuth), inputs);
}

// Waits one tick; false when Ctrl+C came meanwhile.
bool WaitTick() {
    const auto until = std::chrono::steady_clock::now() + kTick;
    while (std::chrono::steady_clock::now() < until) {
        if (InterruptRequested()) return false;
        std::this_thread::sleep_for(kWakeEvery);
    }
    return !InterruptRequested();
}

}  // namespace

int LiveCommand(const Args& args) {
    RecorderSession session;
    if (!session.Connect(args.port)) return ExitFailed;
    SettingsImage settings;
    if (!ReadSettingsInto(settings)) return ExitFailed;
    TellIfWriteWasCutOff(settings);  // the values shown are computed with them all the same
    const bool blank = IsBlankArea(settings);
    CraneState state;
    bool answering = true;
    const InterruptsWait wait;  // Ctrl+C ends the wait between two lines, never a line half written
    for (int tick = 0; !args.count || tick < *args.count; ++tick) {
        if (tick > 0 && !WaitTick()) break;
        RawReadings raw = state.Readings();
        const bool read = ReadRawReadings(raw);
        // Like the windows, go on with the last words; say so once per outage.
        if (!read && answering) PrintError(Tr("the recorder does not answer; the values go on from the last words read"));
        answering = read;
        ComputeCraneState(raw, settings, state);
        Print((args.json ? JsonLine(state, blank) : TextLine(state, blank)) + "\n");
        if (!OutputGoesOut()) break;  // nobody reads on: the end says why
    }
    return ExitOk;
}

}  // namespace kbln::ctl
