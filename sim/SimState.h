// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated recorder's non-volatile memory kept in a file between runs,
// as the real device keeps its settings area, storage and running clock.

#include <string>
#include <vector>

#include "sim/RecorderModel.h"

namespace kbln::sim {

// Saves through a temporary file and a rename, so a failed save keeps the old state.
bool SaveState(const std::string& path, RecorderModel& model, std::string& error);
// Loads a saved state; the clock moves on by the time the simulator was off.
bool LoadState(const std::string& path, RecorderModel& model, std::string& error);

}  // namespace kbln::sim
