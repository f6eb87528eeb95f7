// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FieldText.h"

#include <algorithm>

#include "report/Json.h"
#include "cli/NumberText.h"

namespace kbln::ctl {

namespace {

using Kind = FieldValue::Kind;

// Renders a decoded value as text or JSON by walking its tree of lists and records. For text,
// ValueText and Joined call each other through ValueTextAt, whose nested flag decides on brackets;
// FieldLines puts the padded names in front. WriteJson makes its own recursive walk.
constexpr std::size_t kNameWidth = 22;

// Lists and records are taken by ValueTextAt beforehand; here they would give an empty text.
std::string ScalarText(const FieldValue& v) {
    switch (v.kind) {
        case Kind::Integer: return std::to_string(v.integer);
        case Kind::Number: return Real24Text(v.number);
        case Kind::Switch: return v.on ? "yes" : "no";
        case Kind::Text: return QuotedText(v.text);
        default: return {};
    }
}

std::string Joined(const FieldValue& v, bool nested) {
    std::string out;
    for (std::size_t k = 0; k < v.items.size(); ++k) {
        if (k > 0) out += "  ";
        if (v.kind == Kind::Record) out += v.names[k] + " ";
        // Items are rendered as nested values, so a list of 1 and the list 2, 3 reads "1  [2  3]".
        out += ValueText(v.items[k]);
    }
    return nested ? "[" + out + "]" : out;
}

std::string ValueTextAt(const FieldValue& v, bool nested) {
    if (v.kind == Kind::List) return Joined(v, nested);
    // A record gets no brackets even inside a list.
    if (v.kind == Kind::Record) return Joined(v, false);
    return ScalarText(v);
}

std::string Line(const std::string& name, const std::string& value) {
    std::string line = name;
    // A name of 22 characters or more is padded to its own length plus one, so a blank still parts
    // it from the value.
    line.resize(std::max(kNameWidth, name.size() + 1), ' ');
    return line + value;
}

// The first item stands for the whole list, and the emptiness test must come before front().
bool IsListOfRecords(const FieldValue& v) {
    return v.kind == Kind::List && !v.items.empty() && v.items.front().kind == Kind::Record;
}

}  // namespace

std::string ValueText(const FieldValue& value) { return ValueTextAt(value, true); }

std::vector<std::string> FieldLines(const SettingsField& field, const FieldValue& value) {
    const std::string name(field.name);
    if (value.kind == Kind::List && value.items.empty()) return {Line(name, "(empty)")};
    if (!IsListOfRecords(value)) return {Line(name, ValueTextAt(value, false))};
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < value.items.size(); ++r)
        lines.push_back(Line(name + "[" + std::to_string(r) + "]", ValueText(value.items[r])));
    return lines;
}

void WriteJson(JsonWriter& json, const FieldValue& v) {
    switch (v.kind) {
        case Kind::Integer: json.Number(std::to_string(v.integer)); break;
        case Kind::Number:
            if (HasJsonNumber(v.number)) json.Number(Real24Text(v.number));
            else json.Null();
            break;
        case Kind::Switch: json.Bool(v.on); break;
        case Kind::Text: json.String(v.text); break;
        case Kind::List:
            json.BeginArray();
            for (const FieldValue& item : v.items) WriteJson(json, item);
            json.EndArray();
            break;
        case Kind::Record:
            json.BeginObject();
            for (std::size_t k = 0; k < v.items.size(); ++k) {
                // Names and items run in parallel: each item needs a name at its own index.
                json.Key(v.names[k]);
                WriteJson(json, v.items[k]);
            }
            json.EndObject();
            break;
    }
}

}  // namespace kbln::ctl
