#pragma once
// Numbers as the command line writes them: a point for the decimal separator
// whatever the locale, and no more digits than the value has.

#include <string>

namespace kbln::ctl {

// The shortest decimal text that stores as the same Real24 number as `x`, so
// 0.1 read from a settings file is written 0.1 and not 0.0999985. Fixed
// notation for ordinary magnitudes, an exponent for the huge and the tiny.
std::string Real24Text(long double x);

// A computed value (extended precision) to seven significant digits.
std::string DecimalText(long double x);

// Infinities and NaN have no JSON number: such a value is written null.
bool HasJsonNumber(long double x);

}  // namespace kbln::ctl
