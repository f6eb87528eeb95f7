// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What differs between two settings images, field by named field: what
// `kbln04ctl diff` prints and the protocol tabulates.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "settings/FieldTable.h"

namespace kbln::report {

// One single value of a named field with its path: LengthPoints[1],
// LoadOffsets[2][0], CapacityTable[3].Radii[1]. The value is a scalar with
// its address.
struct SettingsLeaf {
    std::string path;
    FieldValue value;
};
std::vector<SettingsLeaf> SettingsLeaves(const SettingsImage& image);

// A value that differs, as the command line shows values: numbers by their
// shortest text, switches by on or off. A capacity row that one image counts
// and the other does not has no value in the other.
struct SettingsChange {
    std::string path;
    std::uint16_t address;
    std::optional<FieldValue> before, after;
};
// The changes in the order of `before`'s fields, then the rows only `after` has.
std::vector<SettingsChange> SettingsChanges(const SettingsImage& before, const SettingsImage& after);

// The bytes that differ where no named field shows them: they go into the
// recorder with the rest all the same.
std::size_t UnnamedDifferences(const SettingsImage& a, const SettingsImage& b);

}  // namespace kbln::report
