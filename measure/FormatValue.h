// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number texts of the value widgets: the picture format that shows a number
// and the reader that takes a typed number text back.

#include <optional>
#include <string>
#include <string_view>

namespace kbln {

// Formats x by a picture format: a literal prefix, one run of "#" and "0"
// placeholders, optionally "." with decimal placeholders, a literal suffix
// (for example "#####0.00 V" or "  #.000"). The number is rounded half away
// from zero; a minus sign goes first, before the prefix; the integer part is
// padded with zeros to the count of "0" before the point and left out when it
// is zero and there is no such "0". A "#" after the point is an optional
// decimal: trailing zeros in those places are dropped, and the point with
// them when no decimal is left. The decimal separator is always a point,
// whatever the locale. Infinities show as "INF" (with the minus sign first
// when negative) and NaN as "NAN", between the prefix and the suffix.
// Texts are UTF-8; only ASCII characters have a meaning in the format.
std::string FormatValue(std::string_view format, long double x);

// The smallest change the format shows: one unit of its last decimal place
// ("#####0.00 V": 0.01, "#0.0##": 0.001), 1 when it shows no decimals.
long double FormatResolution(std::string_view format);

// Reads the number in a field's text: it starts at the first digit, sign or
// point; from there digits, points and exponent marks are collected, a space
// ends it and anything else is skipped. The collected text is accepted when
// it is an optional sign, digits with at most one point (a lone point is 0)
// and optionally "e" or "E" with at least one digit. Returns nothing for a
// text that holds no acceptable number; a magnitude beyond the range of
// long double reads as an infinity, one below it as zero.
std::optional<long double> ParseValueText(std::string_view text);

}  // namespace kbln
