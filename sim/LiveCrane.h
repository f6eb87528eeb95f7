// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated crane behind the recorder: it telescopes, luffs, slews, lifts
// and sets down loads, and the recorder registers its work.

#include <array>
#include <cstdint>
#include <optional>

#include "link/ClockRecord.h"
#include "sim/CycleRegistrar.h"
#include "sim/RecorderMemory.h"
#include "sim/SimRandom.h"

namespace kbln::sim {

// The crane's true physical state, as the sensors see it.
struct CranePose {
    double boomLength = 10.0;  // m
    double boomAngle = 0.0;    // degrees above the horizontal
    double azimuth = 0.0;      // degrees, 0..360
    double load = 0.0;         // t on the hook, the hook block not counted
    double rodPressure = 0.6;  // MPa on the rod side of the luffing cylinder
    double oilCelsius = 20.0;  // hydraulic oil
    std::uint8_t inputs = 0;   // the input byte: bit k = one-shot channel k
};

// What the sensors put out, in volts, before the converter adds its noise.
struct SensorVolts {
    double ref = 0;       // the sensor supply, on the reference channel
    double pressure = 0;  // piston side of the luffing cylinder
    double length = 0;
    double angle = 0;
    double azimuth = 0;
    double rod = 0;       // rod side of the luffing cylinder
    double battery = 0;   // the vehicle battery through its divider
    double oil = 0;
};

// Where the operator has the crane stand and what it has it hold on the hook.
struct CraneCommand {
    double boomLength = 0;  // m
    double boomAngle = 0;   // degrees
    double azimuth = 0;     // degrees, 0..360
    double load = 0;        // t
};

class LiveCrane {
public:
    explicit LiveCrane(std::uint32_t seed = 1);

    // Moves the crane on by `seconds` of simulated time, writes the sensor
    // words, the reference word and the input byte into RAM, and registers
    // finished load cycles, counters and log records as the recorder would,
    // stamped with `recorderTime`. Advance(memory, 0, t) only writes the words.
    void Advance(RecorderMemory& memory, double seconds, const DateTime& recorderTime);

    const CranePose& Pose() const { return pose_; }
    SensorVolts Volts() const;
    // The reading the recorder registers: radius and load percentage from the
    // crane's own geometry and load chart.
    CraneReading Reading() const;

    // The operator's control. Hold() stops the crane's own work where it
    // stands, one-shot inputs included; MoveTo() and HangLoad() hold it as
    // well and then telescope, luff and slew, or take up and set down, at the
    // crane's own speeds. Work() resumes the work where it was held, from
    // wherever the crane stands then. MoveTo() takes a pose within the crane's
    // range, HangLoad() 0..MaxHookLoad tonnes.
    void Hold();
    void MoveTo(double boomLength, double boomAngle, double azimuth);
    void HangLoad(double tonnes);
    void Work();
    // What the operator holds the crane to; empty while it works by itself.
    const std::optional<CraneCommand>& Command() const { return command_; }
    bool StandsAsCommanded() const;
    bool HoldsCommandedLoad() const;

    // From here on the converter words carry no noise, the supply stays at
    // its nominal value, the oil at its working temperature, and nothing is
    // registered: a crane that is held reads the same words every time and
    // the storage stays as it is (for comparing two readers).
    void Steady();

    // Longest stretch of simulated time one call moves the crane by; a longer
    // pause (a suspended computer) moves it by this much only.
    static constexpr double MaxAdvanceSeconds = 3600.0;
    static constexpr double StepSeconds = 0.1;

private:
    enum class Phase { Pause, Position, Hook, TakeUp, Hoist, Carry, Lower, SetDown, Release };
    struct Job {
        double boomLength, pickAngle, pickAzimuth, dropAngle, dropAzimuth, mass;
    };
    static constexpr int Channels = 7;

    void Step(double seconds);
    void StepPhase(double seconds);
    void StepCommand(double seconds);
    void Enter(Phase phase);
    void PlanJob();
    double PlanLoadFraction();
    bool MoveTowards(double seconds, double boomLength, double boomAngle, double azimuth);
    void StepHydraulics(double seconds, bool luffingDown);
    void StepInputs(double seconds);
    void WriteWords(RecorderMemory& memory);

    SimRandom workRandom_;
    SimRandom noiseRandom_;
    CranePose pose_;
    Phase phase_ = Phase::Pause;
    double phaseLeft_ = 5.0;  // seconds left in a timed phase
    Job job_{};
    std::array<double, Channels> channelToggleIn_{};
    double clock_ = 0.0;  // simulated seconds since the start
    CycleRegistrar registrar_;
    std::optional<CraneCommand> command_;
    double commandLoadRate_ = 0;  // t/s towards the commanded load
    bool steady_ = false;   // no noise, no wander: see Steady()
};

}  // namespace kbln::sim
