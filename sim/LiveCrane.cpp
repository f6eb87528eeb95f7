// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/LiveCrane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "settings/Layout.h"
#include "sim/CraneModel.h"

namespace kbln::sim {

namespace {

// Where the crane's own jobs take it.
constexpr double MinWorkAngle = 15.0;
constexpr double MaxJobAngle = 75.0;

// The rod side of the luffing cylinder holds a little pressure, more while the
// boom is lowered against the counterbalance valve.
constexpr double RestingRodMpa = 0.6;
constexpr double LoweringRodMpa = 2.5;
constexpr double RodSettleSeconds = 1.0;

// The oil warms from the first start towards its working temperature.
constexpr double WorkingOilCelsius = 55.0;
constexpr double OilWarmingSeconds = 1800.0;

// The sensor supply wanders slowly around its nominal value.
constexpr double SupplyWander = 0.03;  // V
constexpr double SupplyWanderPeriod = 600.0;  // s

// One-shot commands are mostly off: on now and then, for a short while.
constexpr double MeanChannelOffSeconds = 600.0;
constexpr double MeanChannelOnSeconds = 30.0;

// Converter noise, in counts either way.
constexpr double SensorNoise = 1.0;
constexpr double LoadSensorNoise = 2.0;

// Moves `value` towards `target` by at most `step`; true once it is there.
bool Approach(double& value, double target, double step) {
    const double gap = target - value;
    if (std::fabs(gap) <= step) {
        value = target;
        return true;
    }
    value += std::copysign(step, gap);
    return false;
}

// Slews the shorter way round to `target` (0..360); the azimuth stays within 0..360.
bool ApproachAzimuth(double& azimuth, double target, double step) {
    const double gap = std::remainder(target - azimuth, 360.0);
    if (std::fabs(gap) <= step) {
        azimuth = target;
        return true;
    }
    azimuth = std::fmod(azimuth + std::copysign(step, gap) + 360.0, 360.0);
    return false;
}

}  // namespace

LiveCrane::LiveCrane(std::uint32_t seed)
    : workRandom_(seed), noiseRandom_(~static_cast<std::uint64_t>(seed)) {
    for (double& wait : channelToggleIn_) wait = workRandom_.Waiting(MeanChannelOffSeconds);
}

void LiveCrane::Advance(RecorderMemory& memory, double seconds, const DateTime& recorderTime) {
    double remaining = std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, MaxAdvanceSeconds);
    while (remaining > 1e-9) {
        const double step = std::min(StepSeconds, remaining);
        Step(step);
        remaining -= step;
        if (steady_) continue;
        const DateTime stamp = AddSeconds(recorderTime, -std::llround(remaining));
        registrar_.Observe(memory, Reading(), step, stamp);
    }
    WriteWords(memory);
    CycleRegistrar::WriteCurrentLoad(memory, Reading());
}

void LiveCrane::Steady() {
    steady_ = true;
    pose_.oilCelsius = WorkingOilCelsius;
}

CraneReading LiveCrane::Reading() const {
    CraneReading r;
    r.boomLength = pose_.boomLength;
    r.radius = crane::Radius(pose_.boomLength, pose_.boomAngle);
    r.load = pose_.load;
    r.loadPercent = pose_.load / crane::RatedCapacity(pose_.boomLength, r.radius) * 100.0;
    r.azimuth = pose_.azimuth;
    r.channels = static_cast<std::uint8_t>(pose_.inputs >> 1);
    return r;
}

void LiveCrane::Step(double seconds) {
    clock_ += seconds;
    const double angleBefore = pose_.boomAngle;
    if (command_) {
        StepCommand(seconds);
    } else {
        StepPhase(seconds);
        StepInputs(seconds);
    }
    StepHydraulics(seconds, pose_.boomAngle < angleBefore);
}

void LiveCrane::StepCommand(double seconds) {
    MoveTowards(seconds, command_->boomLength, command_->boomAngle, command_->azimuth);
    Approach(pose_.load, command_->load, commandLoadRate_ * seconds);
}

void LiveCrane::Hold() {
    command_ = CraneCommand{pose_.boomLength, pose_.boomAngle, pose_.azimuth, pose_.load};
    commandLoadRate_ = 0;
}

void LiveCrane::MoveTo(double boomLength, double boomAngle, double azimuth) {
    if (!command_) Hold();
    command_->boomLength = boomLength;
    command_->boomAngle = boomAngle;
    command_->azimuth = std::fmod(azimuth, 360.0);
}

// Any change of the load takes as long as the crane's own take-up.
void LiveCrane::HangLoad(double tonnes) {
    if (!command_) Hold();
    command_->load = tonnes;
    commandLoadRate_ = std::fabs(tonnes - pose_.load) / crane::LoadRampSeconds;
}

void LiveCrane::Work() { command_.reset(); }

bool LiveCrane::StandsAsCommanded() const {
    return command_ && pose_.boomLength == command_->boomLength && pose_.boomAngle == command_->boomAngle &&
           pose_.azimuth == command_->azimuth;
}

bool LiveCrane::HoldsCommandedLoad() const { return command_ && pose_.load == command_->load; }

// A work cycle: position the boom over the load, hook it, take it up, hoist,
// carry it (slewing and luffing), lower, set it down, release, pause.
void LiveCrane::StepPhase(double seconds) {
    const double ramp = job_.mass / crane::LoadRampSeconds * seconds;
    switch (phase_) {
        case Phase::Position:
            if (MoveTowards(seconds, job_.boomLength, job_.pickAngle, job_.pickAzimuth))
                Enter(Phase::Hook);
            return;
        case Phase::TakeUp:
            if (Approach(pose_.load, job_.mass, ramp)) Enter(Phase::Hoist);
            return;
        case Phase::Carry:
            if (MoveTowards(seconds, job_.boomLength, job_.dropAngle, job_.dropAzimuth))
                Enter(Phase::Lower);
            return;
        case Phase::SetDown:
            if (Approach(pose_.load, 0.0, ramp)) Enter(Phase::Release);
            return;
        default:
            phaseLeft_ -= seconds;
            if (phaseLeft_ > 0) return;
            if (phase_ == Phase::Pause) PlanJob();
            Enter(phase_ == Phase::Pause     ? Phase::Position
                  : phase_ == Phase::Hook    ? Phase::TakeUp
                  : phase_ == Phase::Hoist   ? Phase::Carry
                  : phase_ == Phase::Lower   ? Phase::SetDown
                                             : Phase::Pause);
    }
}

void LiveCrane::Enter(Phase phase) {
    phase_ = phase;
    switch (phase) {
        case Phase::Hook: phaseLeft_ = workRandom_.Uniform(8, 25); break;      // slinging
        case Phase::Hoist: phaseLeft_ = workRandom_.Uniform(5, 15); break;
        case Phase::Lower: phaseLeft_ = workRandom_.Uniform(5, 15); break;
        case Phase::Release: phaseLeft_ = workRandom_.Uniform(5, 20); break;   // unslinging
        case Phase::Pause: phaseLeft_ = workRandom_.Uniform(10, 60); break;
        default: break;
    }
}

// The next job: now and then a new boom length, a place to pick the load up
// and one to set it down, and a load sized against the rated capacity at the
// worse of the two places.
void LiveCrane::PlanJob() {
    job_.boomLength = workRandom_.Chance(0.4)
                          ? workRandom_.Uniform(crane::MinBoomLength, crane::MaxBoomLength)
                          : pose_.boomLength;
    job_.pickAngle = workRandom_.Uniform(MinWorkAngle, MaxJobAngle);
    job_.dropAngle = workRandom_.Uniform(MinWorkAngle, MaxJobAngle);
    job_.pickAzimuth = workRandom_.Uniform(0, 360);
    const double turn = workRandom_.Uniform(40, 180) * (workRandom_.Chance(0.5) ? 1 : -1);
    job_.dropAzimuth = std::fmod(job_.pickAzimuth + turn + 360.0, 360.0);
    const double capacity = std::min(
        crane::RatedCapacity(job_.boomLength, crane::Radius(job_.boomLength, job_.pickAngle)),
        crane::RatedCapacity(job_.boomLength, crane::Radius(job_.boomLength, job_.dropAngle)));
    job_.mass = capacity * PlanLoadFraction();
}

// Mostly ordinary loads, some close to the rating, a few beyond it and a few
// light ones (slings, small parts).
double LiveCrane::PlanLoadFraction() {
    const double kind = workRandom_.Unit();
    if (kind < 0.05) return workRandom_.Uniform(0.03, 0.10);
    if (kind < 0.75) return workRandom_.Uniform(0.10, 0.85);
    if (kind < 0.92) return workRandom_.Uniform(0.85, 1.00);
    return workRandom_.Uniform(1.00, 1.35);
}

bool LiveCrane::MoveTowards(double seconds, double boomLength, double boomAngle, double azimuth) {
    const bool lengthThere = Approach(pose_.boomLength, boomLength, crane::TelescopeSpeed * seconds);
    const bool angleThere = Approach(pose_.boomAngle, boomAngle, crane::LuffSpeed * seconds);
    const bool azimuthThere = ApproachAzimuth(pose_.azimuth, azimuth, crane::SlewSpeed * seconds);
    return lengthThere && angleThere && azimuthThere;
}

void LiveCrane::StepHydraulics(double seconds, bool luffingDown) {
    const double rodTarget = luffingDown ? LoweringRodMpa : RestingRodMpa;
    pose_.rodPressure += (rodTarget - pose_.rodPressure) * std::min(1.0, seconds / RodSettleSeconds);
    pose_.oilCelsius +=
        (WorkingOilCelsius - pose_.oilCelsius) * std::min(1.0, seconds / OilWarmingSeconds);
}

// Each one-shot channel (bits 1..7 of the input byte) switches on and off by
// itself at random times.
void LiveCrane::StepInputs(double seconds) {
    for (int k = 0; k < Channels; ++k) {
        channelToggleIn_[k] -= seconds;
        if (channelToggleIn_[k] > 0) continue;
        const auto bit = static_cast<std::uint8_t>(1u << (k + 1));
        pose_.inputs ^= bit;
        const bool on = pose_.inputs & bit;
        channelToggleIn_[k] = workRandom_.Waiting(on ? MeanChannelOnSeconds : MeanChannelOffSeconds);
    }
}

SensorVolts LiveCrane::Volts() const {
    const double wander = steady_ ? 0.0 : SupplyWander * std::sin(2.0 * std::numbers::pi * clock_ / SupplyWanderPeriod);
    const double supply = crane::NominalSupplyVolts + wander;
    const double pistonMpa = crane::PistonPressureMpa(pose_.boomLength, pose_.boomAngle, pose_.load,
                                                      pose_.rodPressure);
    SensorVolts v;
    v.ref = supply;
    v.pressure = supply * crane::PressureSensorRatio(pistonMpa);
    v.length = supply * crane::LengthSensorRatio(pose_.boomLength);
    v.angle = supply * crane::AngleSensorRatio(pose_.boomAngle);
    v.azimuth = supply * crane::AzimuthSensorRatio(pose_.azimuth);
    v.rod = supply * crane::PressureSensorRatio(pose_.rodPressure);
    v.battery = crane::BatteryVolts / crane::BatteryDivider;
    v.oil = supply * crane::OilTemperatureRatio(pose_.oilCelsius);
    return v;
}

void LiveCrane::WriteWords(RecorderMemory& memory) {
    const SensorVolts v = Volts();
    auto put = [&memory, this](std::uint16_t address, double volts, double noise) {
        const double counts = steady_ ? 0.0 : noiseRandom_.Uniform(-noise, noise);
        PutLe(memory.ram, address, crane::ConverterWord(volts, counts), 2);
    };
    put(RamAddr::RefWord, v.ref, SensorNoise);
    put(RamAddr::LoadSensorWord, v.pressure, LoadSensorNoise);
    put(RamAddr::LengthWord, v.length, SensorNoise);
    put(RamAddr::AngleWord, v.angle, SensorNoise);
    put(RamAddr::AzimuthWord, v.azimuth, SensorNoise);
    put(RamAddr::RodPressureWord, v.rod, SensorNoise);
    put(RamAddr::SpareWord1, v.battery, SensorNoise);
    put(RamAddr::SpareWord2, v.oil, SensorNoise);
    memory.ram[RamAddr::Inputs] = pose_.inputs;
}

}  // namespace kbln::sim
