#pragma once
// Decoded settings fields in the command line's three forms: lines for
// people, leaves for comparing two files, and JSON.

#include <string>
#include <utility>
#include <vector>

#include "report/Json.h"
#include "settings/FieldTable.h"

namespace kbln::ctl {

// One value on one line: lists joined by two blanks, nested lists bracketed,
// texts quoted with C escapes.
std::string ValueText(const FieldValue& value);

// The lines `show` prints for a field: "name  value", or one line per row
// ("name[r]  ...") for a list of records.
std::vector<std::string> FieldLines(const SettingsField& field, const FieldValue& value);

// Every single value of a field with its path: LengthPoints[1],
// LoadOffsets[2][0], CapacityTable[3].Radii[1].
using Leaf = std::pair<std::string, std::string>;
std::vector<Leaf> FieldLeaves(const SettingsField& field, const FieldValue& value);

void WriteJson(JsonWriter& json, const FieldValue& value);

}  // namespace kbln::ctl
