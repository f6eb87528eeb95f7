// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers and bytes as the settings rules and the command line write them: a
// point for the decimal separator whatever the locale, and no more digits
// than the value has.

#include <cstdint>
#include <string>

namespace kbln::report {

// The shortest decimal text that stores as the same Real24 number as `x`, so
// 0.1 read from a settings file is written 0.1 and not 0.0999985. Fixed
// notation for ordinary magnitudes, an exponent for the huge and the tiny.
std::string Real24Text(long double x);

// `digits` significant digits of a finite x, without an exponent where one is
// not needed and without trailing zeros.
std::string DigitsText(long double x, int digits);

std::string HexByte(std::uint8_t value);  // "0x3F"

// `x` to `decimals` places after the point ("14.20"), whatever the locale of
// the program (a windowed program's is the user's); "inf" and "nan" for what
// is not finite.
std::string FixedText(double x, int decimals);
// The same as the Russian page writes it: "14,20".
std::string FixedWithComma(double x, int decimals);

// A number text as the Russian report page shows it: the decimal comma, as a
// Russian desktop writes numbers, whatever the locale of the computer that
// makes the page ("12.5" gives "12,5", "-1.7e+38" "-1,7e+38", "1.9  5  5"
// "1,9  5  5"). For numbers only: a date's points between digits would go too.
std::string WithDecimalComma(std::string text);

}  // namespace kbln::report
