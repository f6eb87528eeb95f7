// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operator's commands to the simulated crane, one line each, each answered
// with one JSON object: pose, load, hold, work and truth.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sim/RecorderModel.h"

namespace kbln::sim {

// An answer that waits for the crane: nothing while it is on its way, then the
// answer (also an error, when another command changed what it should do first).
using LaterAnswer = std::function<std::optional<std::string>()>;

struct ControlAnswer {
    std::string now;    // the answer, when it is there at once
    LaterAnswer later;  // otherwise: asked after each crane step until it answers
};

// Carries out one command line on `model`'s crane. A bad command changes
// nothing and answers {"error": "..."}.
ControlAnswer ExecuteControl(RecorderModel& model, std::string_view line);

// {"error": message}, for whatever cannot be carried out.
std::string ErrorAnswer(const std::string& message);

// The crane as the model has it: length, angle, radius, azimuth and load
// first, then what else helps (rated capacity, the operator's target, the
// pressures, the sensor voltages and the RAM words the frames answer with).
std::string CraneTruth(const RecorderModel& model);

}  // namespace kbln::sim
