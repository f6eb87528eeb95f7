// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoded settings fields in the command line's forms: a value on a line,
// the lines of a field for people, and JSON.

#include <string>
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

void WriteJson(JsonWriter& json, const FieldValue& value);

}  // namespace kbln::ctl
