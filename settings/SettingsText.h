// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A settings image written as text, one named field a line, so that a crane's
// settings can be kept readable in the repository and built into a .krn file:
//
//   # a comment, to the end of the line
//   LengthPoints = 10 20 30                 # a field of three numbers
//   LoadOffsets = 1.1 1.0 0.7  1.9 ...      # a 3 x 3 matrix, row by row (nine numbers)
//   BoomTelescopic = yes                    # a switch: yes/no or 255/0
//   OneShotChannelNames = "ПОВ" "ВЫДВ" ...  # strings in UTF-8; \" \\ \r \n \t escapes
//   CapacityTable = 1 15 3 6 12 25 13 5.5   # a row: mode, length, R1 R2 R3, C1 C2 C3
//
// The names are those of the field table (SettingsFields()). Each field is
// given at most once, the capacity table once per row in row order; the rows
// set CapacityRowCount, and a CapacityRowCount line must agree with them.

#include <string>
#include <string_view>

#include "settings/AT24WP_Fun.h"

namespace kbln {

// Writes every field the text names into `image`; bytes it does not name keep
// their content. On a fault nothing is written and `error` names the line and
// what is wrong with it.
bool ParseSettingsText(std::string_view text, SettingsImage& image, std::string& error);

}  // namespace kbln
