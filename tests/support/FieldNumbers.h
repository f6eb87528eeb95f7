// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A field of the field table found by its name, and where its numbers lie.

#include <cstdint>
#include <string_view>
#include <vector>

#include "settings/FieldTable.h"

namespace kbln::test {

// Null when the table has no field of that name.
inline const SettingsField* FieldNamed(std::string_view name) {
    for (const SettingsField& f : SettingsFields())
        if (f.name == name) return &f;
    return nullptr;
}

inline void CollectNumbers(const FieldValue& v, std::vector<std::uint16_t>& out) {
    if (v.kind == FieldValue::Kind::Number) out.push_back(v.address);
    for (const FieldValue& item : v.items) CollectNumbers(item, out);
}

// The address of every Real24 number of the field, in the table's order.
inline std::vector<std::uint16_t> NumberAddresses(const SettingsField& field) {
    std::vector<std::uint16_t> out;
    CollectNumbers(DecodeField(SettingsImage{}, field), out);
    return out;
}

}  // namespace kbln::test
