// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The named fields of the settings area in one table, and their values decoded
// for people: the command line shows, compares and exports settings files by it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/AT24WP_Fun.h"

namespace kbln {

enum class FieldType {
    Dword,          // signed 32-bit
    Byte,           // 0..255
    Switch,         // a byte that means yes when it is not zero
    Real24,         // `count` numbers, three bytes apart
    Real24Matrix,   // 3 x 3 numbers by length rows of 18 bytes (the interleaved load matrices)
    String,         // `count` strings of at most `maxLength` characters, maxLength + 1 bytes apart
    CapacityTable,  // rows of 22 bytes, as many as CapacityRowCount says (at most `count`)
};

struct SettingsField {
    std::string_view name;
    std::uint16_t address;
    FieldType type;
    int count = 1;
    int maxLength = 0;  // strings only
};

// Every named field, in address order.
std::span<const SettingsField> SettingsFields();

// Bytes the field takes in the image (the whole capacity table for the table).
std::size_t FieldSize(const SettingsField& field);

// A decoded value. A field of one item decodes to that item, a field of
// several to a list; a capacity table row is a record of named items.
struct FieldValue {
    enum class Kind { Integer, Number, Switch, Text, List, Record };
    Kind kind = Kind::Integer;
    std::uint16_t address = 0;  // of the value's first byte in the image
    long long integer = 0;  // Integer; the raw byte of a Switch
    long double number = 0;
    bool on = false;
    std::string text;                // UTF-8
    std::vector<FieldValue> items;   // List, Record
    std::vector<std::string> names;  // Record: the name of each item
};

FieldValue DecodeField(const SettingsImage& image, const SettingsField& field);

}  // namespace kbln
