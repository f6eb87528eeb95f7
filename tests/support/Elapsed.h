// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long something took, for the tests that bound a wait.

#include <chrono>

namespace kbln::test {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace kbln::test
