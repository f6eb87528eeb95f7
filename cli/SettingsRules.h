// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules a settings file keeps before it goes into a crane, which both
// programs share; `check` applies them and explains them in its help.

#include "report/SettingsRules.h"

namespace kbln::ctl {

using report::CheckSettings;
using report::Finding;
using report::SettingsRule;
using report::SettingsRules;

}  // namespace kbln::ctl
