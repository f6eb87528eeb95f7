// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load chart of one capacity table row as the chart view draws it, and
// the texts of the capacity table's grid cells: how a stored value is shown
// and how a typed text is read back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/AT24WP_Fun.h"

namespace kbln {

struct CurvePoint {
    long double radius;    // m
    long double capacity;  // t
};

constexpr int CapacityCurvePoints = 50;

// The rated capacity of `row` over its radii: 50 points from 0.9 x R1 in
// steps of (1.05 x R3 - 0.9 x R1) / 51, so the last one lies short of
// 1.05 x R3. The row is limited as CapacityAt limits it, so that the radii
// and the capacities come from the same row.
std::vector<CurvePoint> CapacityCurve(std::int32_t row, const SettingsImage& image = Settings());

// The crane's largest rated capacity: the first capacity of row 0 (address
// 707), the shortest boom at its smallest radius.
long double LargestCapacity(const SettingsImage& image = Settings());
// The top of the chart's capacity axis, the same for every row: 1.05 x the
// largest capacity.
long double CapacityAxisMax(const SettingsImage& image = Settings());

// A radius, capacity or boom length as the grid shows it: "##0.00" with a
// point whatever the locale, spaces in front up to 6 characters.
std::string NumberCellText(long double value);
// A mode number as the grid shows it: spaces in front up to 2 characters.
std::string ModeCellText(int mode);

// A typed radius, capacity or boom length. Blanks around the number are
// ignored; anything else that does not belong to a decimal number with a
// point (an optional sign, digits, at most one point, an optional exponent),
// an empty text, and a number that a Real24 or a long double cannot hold
// give nothing.
std::optional<long double> ReadNumberCell(std::string_view text);

// A typed mode number: an integer with an optional sign, blanks around it
// ignored. A mode is one byte, so an integer outside 0..255 is told apart
// from a text that is no integer at all.
struct ModeCell {
    enum Kind { NotANumber, OutOfRange, Mode } kind = NotANumber;
    std::uint8_t mode = 0;  // when kind is Mode
};
ModeCell ReadModeCell(std::string_view text);

}  // namespace kbln
