// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/SettingsChanges.h"

#include <algorithm>
#include <map>

#include "report/NumberText.h"
#include "settings/Layout.h"

namespace kbln::report {

namespace {

using Kind = FieldValue::Kind;

// Walks a decoded value depth first and grows the path on the way down, so leaves come out in
// storage order. An item inside two nested lists gets two index suffixes, one from each level. An
// empty list or record adds no leaf at all.
void CollectLeaves(const std::string& path, const FieldValue& v, std::vector<SettingsLeaf>& leaves) {
    if (v.kind == Kind::List) {
        for (std::size_t k = 0; k < v.items.size(); ++k)
            CollectLeaves(path + "[" + std::to_string(k) + "]", v.items[k], leaves);
    } else if (v.kind == Kind::Record) {
        // The names and items of a record run in parallel: names[k] labels items[k], so both need
        // the same length.
        for (std::size_t k = 0; k < v.items.size(); ++k) CollectLeaves(path + "." + v.names[k], v.items[k], leaves);
    } else {
        leaves.push_back({path, v});
    }
}

// The kind of a alone picks the comparison, so b has to be of the same kind. Numbers are compared
// by their text: two that differ but print alike count as the same.
bool SameShown(const FieldValue& a, const FieldValue& b) {
    switch (a.kind) {
        case Kind::Number: return Real24Text(a.number) == Real24Text(b.number);
        case Kind::Switch: return a.on == b.on;
        case Kind::Text: return a.text == b.text;
        default: return a.integer == b.integer;
    }
}

using ByPath = std::map<std::string, const FieldValue*>;

// The index points into the given vector and copies no value, so that vector must outlive the map
// and must not grow meanwhile. Of two leaves with one path, emplace keeps the first.
ByPath Indexed(const std::vector<SettingsLeaf>& leaves) {
    ByPath index;
    for (const SettingsLeaf& leaf : leaves) index.emplace(leaf.path, &leaf.value);
    return index;
}

// The bytes that the named fields show: each field's own, and of the
// capacity table the rows that either image counts, as the leaves hold them.
std::vector<bool> NamedBytes(const SettingsImage& a, const SettingsImage& b) {
    std::vector<bool> named(SettingsImage::Size, false);
    for (const SettingsField& field : SettingsFields()) {
        std::size_t size = FieldSize(field);
        if (field.type == FieldType::CapacityTable) {
            // The larger count wins, so with counts of 3 and 5 five rows are named. The cap at
            // field.count keeps a larger count byte from marking bytes behind the table.
            const int counted = std::max(a.GetByte(SettingsAddr::CapacityRowCount), b.GetByte(SettingsAddr::CapacityRowCount));
            size = SettingsAddr::CapacityRowSize * static_cast<std::size_t>(std::min(counted, field.count));
        }
        std::fill_n(named.begin() + field.address, size, true);
    }
    return named;
}

}  // namespace

std::vector<SettingsLeaf> SettingsLeaves(const SettingsImage& image) {
    std::vector<SettingsLeaf> leaves;
    for (const SettingsField& field : SettingsFields()) CollectLeaves(std::string(field.name), DecodeField(image, field), leaves);
    return leaves;
}

std::vector<SettingsChange> SettingsChanges(const SettingsImage& before, const SettingsImage& after) {
    const std::vector<SettingsLeaf> left = SettingsLeaves(before), right = SettingsLeaves(after);
    // Both maps point into left and right, which stay unchanged until the function returns.
    const ByPath leftByPath = Indexed(left), rightByPath = Indexed(right);
    std::vector<SettingsChange> changes;
    for (const SettingsLeaf& leaf : left) {
        const auto other = rightByPath.find(leaf.path);
        // The path is missing in the other image, so the after side stays empty.
        if (other == rightByPath.end()) changes.push_back({leaf.path, leaf.value.address, leaf.value, std::nullopt});
        else if (!SameShown(leaf.value, *other->second))
            changes.push_back({leaf.path, leaf.value.address, leaf.value, *other->second});
    }
    // Paths present on both sides were settled by the first pass, so this one adds only those
    // missing on the left.
    for (const SettingsLeaf& leaf : right)
        if (!leftByPath.count(leaf.path)) changes.push_back({leaf.path, leaf.value.address, std::nullopt, leaf.value});
    return changes;
}

std::size_t UnnamedDifferences(const SettingsImage& a, const SettingsImage& b) {
    // Capacity rows beyond both counts are not named, so leftover bytes that differ there are
    // counted here, though SettingsChanges does not list them.
    const std::vector<bool> named = NamedBytes(a, b);
    std::size_t count = 0;
    for (std::size_t i = 0; i < SettingsImage::Size; ++i)
        if (!named[i] && a.Bytes()[i] != b.Bytes()[i]) ++count;
    return count;
}

}  // namespace kbln::report
