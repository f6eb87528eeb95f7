// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers as the command line writes them: a point for the decimal separator
// whatever the locale, and no more digits than the value has. The settings
// rules write the stored numbers the same way.

#include <string>

#include "report/NumberText.h"

namespace kbln::ctl {

using report::Real24Text;

// A computed value (extended precision) to seven significant digits.
std::string DecimalText(long double x);

// Infinities and NaN have no JSON number: such a value is written null.
bool HasJsonNumber(long double x);

}  // namespace kbln::ctl
