// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FieldTable.h"

#include <algorithm>
#include <array>

#include "settings/Cp1251.h"
#include "settings/Layout.h"

namespace kbln {

namespace {

namespace A = SettingsAddr;
using T = FieldType;

// Describes the settings image as a table of named fields and turns each field's bytes into a
// FieldValue tree for display. DecodeField picks the layout from the field's type and builds
// nested lists and records out of small helpers, each of which stamps its value with the address
// it was read from. FieldSize works from the table entry alone, while decoding the capacity table
// also needs the row count held in another field of the image. A new entry therefore needs the
// right type, count and maxLength, since both functions trust them.
constexpr std::array kFields{
    SettingsField{"SettingsAreaHead", A::SettingsAreaHead, T::Dword},
    SettingsField{"CapacityText", A::CapacityText, T::String, 1, A::CapacityTextMax},
    SettingsField{"ChartSelectByte", A::ChartSelectByte, T::Byte},
    SettingsField{"CapacityRowCount", A::CapacityRowCount, T::Byte},
    SettingsField{"LengthPoints", A::LengthPoints, T::Real24, 3},
    SettingsField{"AnglePoints", A::AnglePoints, T::Real24, 3},
    SettingsField{"CapacityTable", A::CapacityTable, T::CapacityTable, A::CapacityRowsMax},
    SettingsField{"SupplyVolts", A::SupplyVolts, T::Real24},
    SettingsField{"SensorTolerances", A::SensorTolerances, T::Real24, 10},
    SettingsField{"BoomTelescopic", A::BoomTelescopic, T::Switch},
    SettingsField{"RodCompensation", A::RodCompensation, T::Switch},
    SettingsField{"AzimuthFitted", A::AzimuthFitted, T::Switch},
    SettingsField{"LoadByPressure", A::LoadByPressure, T::Switch},
    SettingsField{"RodRatio", A::RodRatio, T::Real24},
    SettingsField{"ReferenceAngleAlpha", A::ReferenceAngleAlpha, T::Real24},
    SettingsField{"BoomMountA", A::BoomMountA, T::Real24},
    SettingsField{"BaseMountB", A::BaseMountB, T::Real24},
    SettingsField{"CylinderLengthC", A::CylinderLengthC, T::Real24},
    SettingsField{"LoadNorm", A::LoadNorm, T::Real24},
    SettingsField{"HookWeight", A::HookWeight, T::Real24},
    SettingsField{"RadiusOffset", A::RadiusOffset, T::Real24},
    SettingsField{"OneShotChannelNames", A::OneShotChannelNames, T::String, A::ChannelCount, A::ChannelNameMax},
    SettingsField{"SensorAveraging", A::SensorAveraging, T::Byte},
    SettingsField{"LengthPointVolts", A::LengthPointVolts, T::Real24, 3},
    SettingsField{"AnglePointVolts", A::AnglePointVolts, T::Real24, 3},
    SettingsField{"DeflectionAngles", A::DeflectionAngles, T::Real24, 3},
    SettingsField{"RadiusNorms", A::RadiusNorms, T::Real24, 2},
    SettingsField{"AzimuthPointVolts", A::AzimuthPointVolts, T::Real24, 3},
    SettingsField{"AzimuthPoints", A::AzimuthPoints, T::Real24, 3},
    SettingsField{"LoadOffsets", A::LoadOffsetsBase, T::Real24Matrix, 3},
    SettingsField{"LoadSensitivities", A::LoadSensitivitiesBase, T::Real24Matrix, 3},
};

// Three numbers fill only 9 of the 18 bytes; the other 9 belong to the matrix interleaved with
// this one.
constexpr std::size_t kMatrixRowStride = 18;

// Members that do not belong to the kind keep their defaults. The cast to 16 bits loses nothing,
// as image addresses stay below 4946.
FieldValue Valued(FieldValue::Kind kind, std::size_t address) {
    FieldValue v;
    v.kind = kind;
    v.address = static_cast<std::uint16_t>(address);
    return v;
}

FieldValue Integer(long long value, std::size_t address) {
    FieldValue v = Valued(FieldValue::Kind::Integer, address);
    v.integer = value;
    return v;
}

FieldValue Number(const SettingsImage& image, std::size_t address) {
    FieldValue v = Valued(FieldValue::Kind::Number, address);
    v.number = image.GetReal24(address);
    return v;
}

// The text is converted to UTF-8, so it can take more bytes than maxLength, which counts
// Windows-1251 characters.
FieldValue Text(const SettingsImage& image, std::size_t address, std::size_t maxLength) {
    FieldValue v = Valued(FieldValue::Kind::Text, address);
    v.text = Cp1251ToUtf8(image.GetString(address, maxLength));
    return v;
}

FieldValue List(std::vector<FieldValue> items, std::size_t address) {
    FieldValue v = Valued(FieldValue::Kind::List, address);
    v.items = std::move(items);
    return v;
}

// Each item carries its own address, so the third of three numbers is stamped address + 6.
FieldValue Numbers(const SettingsImage& image, std::size_t address, int count) {
    std::vector<FieldValue> items;
    for (int k = 0; k < count; ++k) items.push_back(Number(image, address + 3 * k));
    return List(std::move(items), address);
}

// names and items are parallel: the name at an index labels the item at the same index, so both
// lists must change together.
FieldValue CapacityRow(const SettingsImage& image, int r) {
    const std::size_t row = A::CapacityRow(r);
    FieldValue v = Valued(FieldValue::Kind::Record, row);
    v.names = {"Number", "Length", "Radii", "Capacities"};
    v.items = {Integer(image.GetByte(row + A::CapacityRowNumber), row + A::CapacityRowNumber),
               Number(image, row + A::CapacityRowLength), Numbers(image, row + A::CapacityRowRadii, 3),
               Numbers(image, row + A::CapacityRowLoads, 3)};
    return v;
}

FieldValue Scalar(const SettingsImage& image, const SettingsField& f) {
    switch (f.type) {
        case T::Dword: {
            const auto& b = image.Bytes();
            // The lowest byte comes first. The top byte is made unsigned before the shift, since
            // 0x80 or more moved up by 24 would not fit a signed int. FE FF FF FF assembles to
            // 0xFFFFFFFE and is returned as -2.
            const std::uint32_t raw = b[f.address] | b[f.address + 1] << 8 | b[f.address + 2] << 16 |
                                      static_cast<std::uint32_t>(b[f.address + 3]) << 24;
            return Integer(static_cast<std::int32_t>(raw), f.address);
        }
        case T::Byte: return Integer(image.GetByte(f.address), f.address);
        case T::Switch: {
            // The raw byte stays in integer beside the yes or no: 1 and 255 are both on, yet
            // CraneConfig takes only 255 in the boom type as a measured length.
            FieldValue v = Integer(image.GetByte(f.address), f.address);
            v.kind = FieldValue::Kind::Switch;
            v.on = v.integer != 0;
            return v;
        }
        // From DecodeField only a Real24 field with a count of 1 arrives here; the other types are
        // taken by the cases above or decoded before Scalar is called.
        default: return Number(image, f.address);
    }
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const SettingsField> SettingsFields() { return kFields; }

std::size_t FieldSize(const SettingsField& field) {
    switch (field.type) {
        case T::Dword: return 4;
        case T::Byte:
        case T::Switch: return 1;
        case T::Real24: return 3 * static_cast<std::size_t>(field.count);
        // The span runs from the first row to the end of the last and leaves out the gap after it:
        // 18 * 2 + 9 = 45 bytes for three rows. It does cover the gaps between rows, which hold
        // the other matrix's numbers.
        case T::Real24Matrix: return kMatrixRowStride * (field.count - 1) + 9;
        // The extra byte for each string is its length byte.
        case T::String: return (field.maxLength + 1) * static_cast<std::size_t>(field.count);
        case T::CapacityTable: return A::CapacityRowSize * static_cast<std::size_t>(field.count);
    }
    return 0;
}

// Fields of several items become lists in image order, and a matrix becomes a list of row lists.
// The list itself has the field's address, so its first item starts at the same one.
FieldValue DecodeField(const SettingsImage& image, const SettingsField& f) {
    std::vector<FieldValue> items;
    switch (f.type) {
        case T::Real24:
            // A single number comes back bare, not as a list of one.
            if (f.count == 1) return Scalar(image, f);
            return Numbers(image, f.address, f.count);
        case T::Real24Matrix:
            for (int i = 0; i < f.count; ++i) items.push_back(Numbers(image, f.address + kMatrixRowStride * i, 3));
            return List(std::move(items), f.address);
        case T::String: {
            const std::size_t stride = f.maxLength + 1;
            // Same rule as for numbers: CapacityText decodes to plain text, OneShotChannelNames to
            // a list of texts.
            if (f.count == 1) return Text(image, f.address, f.maxLength);
            for (int k = 0; k < f.count; ++k) items.push_back(Text(image, f.address + stride * k, f.maxLength));
            return List(std::move(items), f.address);
        }
        case T::CapacityTable: {
            // An erased image counts 255 rows; the table holds no more than its room.
            const int rows = std::min<int>(image.GetByte(A::CapacityRowCount), f.count);
            // A count of zero gives an empty list. A count beyond the room shows every row here,
            // whereas CraneConfig takes such a count as no rows at all.
            for (int r = 0; r < rows; ++r) items.push_back(CapacityRow(image, r));
            return List(std::move(items), f.address);
        }
        // Dword, Byte and Switch are decoded as one value, whatever count says.
        default: return Scalar(image, f);
    }
}

}  // namespace kbln
