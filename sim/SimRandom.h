// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small pseudo-random generator (SplitMix64) whose sequence is the same on
// every platform and standard library, so a seed always gives the same crane.

#include <cmath>
#include <cstdint>

namespace kbln::sim {

class SimRandom {
public:
    explicit SimRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double from, double to) { return from + (to - from) * Unit(); }
    bool Chance(double probability) { return Unit() < probability; }
    // Exponentially distributed waiting time with the given mean.
    double Waiting(double mean) { return -mean * std::log(1.0 - Unit()); }

private:
    std::uint64_t state_;
};

}  // namespace kbln::sim
