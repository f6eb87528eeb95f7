#pragma once
// The crane's configuration is judged by the settings rules, which both
// programs share: it lives with them, and the commands use it from there.

#include "report/CraneConfig.h"

namespace kbln::ctl {

using report::CraneConfig;

}  // namespace kbln::ctl
