// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "settings/Cp1251.h"
#include "settings/FieldTable.h"
#include "settings/LongDoubleText.h"
#include "settings/Layout.h"

namespace kbln {

namespace {

namespace A = SettingsAddr;
using T = FieldType;

// Turns settings text into image bytes, line by line. Each line is split into tokens, its first
// word is looked up in the field table, and the number of values is checked before the writer for
// that field type converts and stores them. Reader carries what spans lines: the fields already
// given and the capacity rows so far, which Finish reconciles with the row count. Helpers return
// false with a reason in `why`, to which the callers add the field name and line number. All
// writes go to a scratch copy that replaces the caller's image only after Finish succeeds.
struct Token {
    enum class Kind { Word, Equals, String };
    Kind kind = Kind::Word;
    std::string text;  // a string's characters, escapes resolved
};
using Values = std::span<const Token>;

// From 2^125 on the recorder reads a number a quarter lower than it was
// written, so such numbers cannot be kept.
const long double kLargestReal24 = std::ldexp(1.0L, 125);

// Appends the character an escape stands for; for an unknown one `out` is left alone and the
// caller words the error.
bool Escape(char c, std::string& out) {
    switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case 'r': out += '\r'; return true;
        case 'n': out += '\n'; return true;
        case 't': out += '\t'; return true;
        default: return false;
    }
}

// A quoted string starting at line[i] == '"'; moves i past its closing quote.
bool QuotedString(std::string_view line, std::size_t& i, std::string& text, std::string& why) {
    for (++i; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // The end test comes first, so a backslash as the last character never reads line[i] past
        // the end. The message below uses the same test to tell the two faults apart.
        if (++i == line.size() || !Escape(line[i], text)) {
            why = i == line.size() ? "a '\\' ends the line inside a string"
                                   : std::string("unknown escape \\") + line[i] + " in a string";
            return false;
        }
    }
    why = "a string is not closed by '\"'";
    return false;
}

// '\r' counts as blank, so lines ending in CR LF parse like those ending in LF alone.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
// A word also ends at '=', a quote or '#', so A=1#x gives the tokens A, = and 1 without any
// blanks.
bool EndsWord(char c) { return IsBlank(c) || c == '=' || c == '"' || c == '#'; }

// Bare words, '=' and quoted strings, up to a '#' outside a string.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& why) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#') break;
        if (IsBlank(c)) {
            ++i;
        } else if (c == '=') {
            tokens.push_back({Token::Kind::Equals, "="});
            ++i;
        } else if (c == '"') {
            Token t{Token::Kind::String, {}};
            if (!QuotedString(line, i, t.text, why)) return false;
            tokens.push_back(std::move(t));
        } else {
            const std::size_t start = i;
            while (i < line.size() && !EndsWord(line[i])) ++i;
            tokens.push_back({Token::Kind::Word, std::string(line.substr(start, i - start))});
        }
    }
    return true;
}

// Puts the quotes back around a string for messages, but not its escapes.
std::string Shown(const Token& t) { return t.kind == Token::Kind::String ? '"' + t.text + '"' : t.text; }

// The whole word must be used up, so 1.5x is refused, and so is a quoted "1.5". Infinities and NaN
// count as not a number.
bool Number(const Token& t, long double& x, std::string& why) {
    const char* end = t.text.data() + t.text.size();
    const auto [stop, ec] = LongDoubleFromChars(t.text.data(), end, x);
    if (t.kind != Token::Kind::Word || ec != std::errc{} || stop != end || !std::isfinite(x)) {
        why = Shown(t) + " is not a number";
        return false;
    }
    // The magnitude is tested, so the limit holds for both signs, and 2^125 itself is refused.
    if (std::fabs(x) >= kLargestReal24) {
        why = t.text + " is out of range: a Real24 keeps magnitudes below 2^125";
        return false;
    }
    return true;
}

// Accepts lo..hi inclusive. std::from_chars takes no leading '+', so +5 is not a whole number
// here.
bool Integer(const Token& t, long long lo, long long hi, long long& v, std::string& why) {
    const char* end = t.text.data() + t.text.size();
    const auto [stop, ec] = std::from_chars(t.text.data(), end, v);
    // A number too big even for long long passes this test, so that it gets the range message
    // below instead.
    if (t.kind != Token::Kind::Word || stop != end || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
        why = Shown(t) + " is not a whole number";
        return false;
    }
    // On result_out_of_range std::from_chars leaves v unset, so ec has to be tested before v.
    if (ec == std::errc::result_out_of_range || v < lo || v > hi) {
        why = t.text + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi);
        return false;
    }
    return true;
}

// Only these exact spellings pass: Yes and 1 are both refused. The stored byte is 255 or 0.
bool Switch(const Token& t, std::uint8_t& v, std::string& why) {
    const bool word = t.kind == Token::Kind::Word;
    if (word && (t.text == "yes" || t.text == "255")) {
        v = 255;
    } else if (word && (t.text == "no" || t.text == "0")) {
        v = 0;
    } else {
        why = Shown(t) + " is not a switch: yes/no or 255/0";
        return false;
    }
    return true;
}

// The recorder's Windows-1251 bytes of a string of at most maxLength characters.
bool Text(const Token& t, std::size_t maxLength, std::string& bytes, std::string& why) {
    if (t.kind != Token::Kind::String) {
        why = t.text + " is not a string in double quotes";
        return false;
    }
    bytes = Utf8ToCp1251(t.text);
    // A character without a Windows-1251 byte shows up as an extra '?'. Comparing the counts lets
    // a '?' that the text itself holds pass: "a?" has one before and one after.
    if (std::count(bytes.begin(), bytes.end(), '?') != std::count(t.text.begin(), t.text.end(), '?')) {
        why = Shown(t) + " holds a character that Windows-1251 has no byte for";
        return false;
    }
    // The length is that of the converted bytes: "ПОВ" takes six bytes in UTF-8 but counts as
    // three here.
    if (bytes.size() > maxLength) {
        why = Shown(t) + " is " + std::to_string(bytes.size()) + " characters long; the field holds " +
              std::to_string(maxLength);
        return false;
    }
    return true;
}

// How many values one line must give. For the capacity table that is the eight values of a row,
// because its count is the number of rows; the types under default take one.
std::size_t ValueCount(const SettingsField& f) {
    switch (f.type) {
        case T::Real24Matrix: return 9;
        case T::Real24:
        case T::String: return static_cast<std::size_t>(f.count);
        case T::CapacityTable: return 8;
        default: return 1;
    }
}

// Describes the same counts as ValueCount for the error message; the fixed 9 and 8 appear in both
// and must change together.
std::string WhatItTakes(const SettingsField& f) {
    const std::string n = std::to_string(ValueCount(f));
    switch (f.type) {
        case T::Dword:
        case T::Byte: return "one whole number";
        case T::Switch: return "one switch";
        case T::Real24: return f.count == 1 ? "one number" : n + " numbers";
        case T::Real24Matrix: return "9 numbers (3 rows of 3)";
        case T::String: return f.count == 1 ? "one string" : n + " strings";
        case T::CapacityTable: return "8 values (mode, length, three radii, three capacities)";
    }
    return n + " values";
}

// Names must match exactly, including case; an unknown name gives nullptr.
const SettingsField* FindField(std::string_view name) {
    const auto fields = SettingsFields();
    const auto it = std::find_if(fields.begin(), fields.end(), [name](const auto& f) { return f.name == name; });
    return it == fields.end() ? nullptr : &*it;
}

// One text being read into an image.
class Reader {
public:
    explicit Reader(SettingsImage& image) : image_(image) {}

    bool Line(int number, std::string_view line, std::string& why);
    bool Finish(std::string& error);

private:
    bool Field(const SettingsField& f, Values v, std::string& why);
    bool Scalar(const SettingsField& f, const Token& t, std::string& why);
    bool Numbers(std::uint16_t address, Values v, std::string& why);
    bool Matrix(std::uint16_t base, Values v, std::string& why);
    bool Strings(const SettingsField& f, Values v, std::string& why);
    bool CapacityRow(const SettingsField& f, Values v, std::string& why);
    bool FirstTime(const SettingsField& f, int number, std::string& why);

    // Values are stored as soon as they convert, so a line that fails can leave part of its field
    // written. This must therefore refer to a copy that is dropped on failure.
    SettingsImage& image_;
    // The keys view the field table's names, not the tokens, which are gone when Line returns.
    std::map<std::string_view, int> firstLine_;
    // Capacity rows stored so far, and so also the index of the next one.
    int rows_ = 0;
    int rowCountLine_ = 0;  // the line of an explicit CapacityRowCount, 0 if none
};

bool Reader::Line(int number, std::string_view line, std::string& why) {
    std::vector<Token> tokens;
    if (!Tokenize(line, tokens, why)) return false;
    // Blank lines and lines with only a comment end here as valid.
    if (tokens.empty()) return true;
    if (tokens[0].kind != Token::Kind::Word) {
        why = "a line starts with a field name, not " + Shown(tokens[0]);
        return false;
    }
    const SettingsField* f = FindField(tokens[0].text);
    if (!f) {
        why = "unknown field \"" + tokens[0].text + '"';
        return false;
    }
    if (tokens.size() < 2 || tokens[1].kind != Token::Kind::Equals) {
        why = "'=' is missing after " + tokens[0].text;
        return false;
    }
    // A view into `tokens`, starting after the name and '='; the size test above makes sure both
    // are there.
    const Values values = Values(tokens).subspan(2);
    if (std::any_of(values.begin(), values.end(), [](const Token& t) { return t.kind == Token::Kind::Equals; })) {
        why = "a second '=' in the line";
        return false;
    }
    // The writers index and slice the values without checking, so this test has to come before
    // Field.
    if (values.size() != ValueCount(*f)) {
        why = std::string(f->name) + " takes " + WhatItTakes(*f) + ", not " + std::to_string(values.size());
        return false;
    }
    if (!FirstTime(*f, number, why)) return false;
    if (!Field(*f, values, why)) {
        why = std::string(f->name) + ": " + why;
        return false;
    }
    return true;
}

bool Reader::FirstTime(const SettingsField& f, int number, std::string& why) {
    if (f.type == T::CapacityTable) return true;  // one line per row
    // emplace keeps an existing entry, so on a repeat it->second is still the line of the first
    // one.
    const auto [it, first] = firstLine_.emplace(f.name, number);
    if (!first) why = std::string(f.name) + " is given twice (first on line " + std::to_string(it->second) + ")";
    if (first && f.address == A::CapacityRowCount) rowCountLine_ = number;
    return first;
}

bool Reader::Field(const SettingsField& f, Values v, std::string& why) {
    switch (f.type) {
        case T::Real24:
            return f.count == 1 ? Scalar(f, v[0], why) : Numbers(f.address, v, why);
        case T::Real24Matrix: return Matrix(f.address, v, why);
        case T::String: return Strings(f, v, why);
        case T::CapacityTable: return CapacityRow(f, v, why);
        default: return Scalar(f, v[0], why);
    }
}

bool Reader::Scalar(const SettingsField& f, const Token& t, std::string& why) {
    long long v = 0;
    std::uint8_t byte = 0;
    switch (f.type) {
        case T::Dword:
            if (!Integer(t, INT32_MIN, INT32_MAX, v, why)) return false;
            // Low byte first: 258 is stored as 02 01 00 00. The cast to unsigned comes before the
            // shift, so -2 becomes FE FF FF FF.
            for (int k = 0; k < 4; ++k)
                image_.PutByte(f.address + k, static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
            return true;
        case T::Byte:
            if (!Integer(t, 0, 255, v, why)) return false;
            image_.PutByte(f.address, static_cast<std::uint8_t>(v));
            return true;
        case T::Switch:
            if (!Switch(t, byte, why)) return false;
            image_.PutByte(f.address, byte);
            return true;
        default: return Numbers(f.address, Values(&t, 1), why);
    }
}

bool Reader::Numbers(std::uint16_t address, Values v, std::string& why) {
    for (std::size_t k = 0; k < v.size(); ++k) {
        long double x = 0;
        if (!Number(v[k], x, why)) return false;
        // A Real24 takes three bytes, so value k goes 3 * k bytes past the first.
        image_.PutReal24(address + 3 * k, x);
    }
    return true;
}

bool Reader::Matrix(std::uint16_t base, Values v, std::string& why) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cell's distance from the start of LoadOffsets is applied to this matrix's own
            // base, so every matrix field shares that layout. The text is row by row whatever the
            // layout: row 1, column 2 is value 3 * 1 + 2 = 5, counted from 0.
            const std::uint16_t cell = base + (A::LoadOffsets(i, j) - A::LoadOffsetsBase);
            if (!Numbers(cell, v.subspan(3 * i + j, 1), why)) return false;
        }
    return true;
}

bool Reader::Strings(const SettingsField& f, Values v, std::string& why) {
    // Each string takes one byte more than its longest text: with maxLength 10 the strings start
    // at offsets 0, 11 and 22.
    const std::size_t stride = f.maxLength + 1;
    for (std::size_t k = 0; k < v.size(); ++k) {
        std::string bytes;
        if (!Text(v[k], f.maxLength, bytes, why)) return false;
        image_.PutString(f.address + stride * k, bytes, f.maxLength);
    }
    return true;
}

bool Reader::CapacityRow(const SettingsField& f, Values v, std::string& why) {
    // Tested before the row address is formed, so a surplus row cannot write past the table.
    if (rows_ == f.count) {
        why = "the table holds at most " + std::to_string(f.count) + " rows";
        return false;
    }
    const std::uint16_t row = f.address + A::CapacityRowSize * rows_;
    long long mode = 0;
    if (!Integer(v[0], 0, 255, mode, why)) return false;
    // Value 1 is the length, 2 to 4 the radii and 5 to 7 the capacities.
    if (!Numbers(row + A::CapacityRowLength, v.subspan(1, 1), why) ||
        !Numbers(row + A::CapacityRowRadii, v.subspan(2, 3), why) ||
        !Numbers(row + A::CapacityRowLoads, v.subspan(5, 3), why))
        return false;
    image_.PutByte(row + A::CapacityRowNumber, static_cast<std::uint8_t>(mode));
    // Counted only when the whole row is stored.
    ++rows_;
    return true;
}

bool Reader::Finish(std::string& error) {
    // Without table rows the row count stays as the image or an explicit line has it.
    if (rows_ == 0) return true;
    const int stated = image_.GetByte(A::CapacityRowCount);
    // Checked after the last line, so CapacityRowCount may stand before or after the rows. Without
    // such a line `stated` is just the old image's count and may differ: five rows over an image
    // of twelve set it to 5.
    if (rowCountLine_ != 0 && stated != rows_) {
        error = "line " + std::to_string(rowCountLine_) + ": CapacityRowCount " + std::to_string(stated) +
                " disagrees with the " + std::to_string(rows_) + " CapacityTable rows";
        return false;
    }
    image_.PutByte(A::CapacityRowCount, static_cast<std::uint8_t>(rows_));
    return true;
}

}  // namespace

bool ParseSettingsText(std::string_view text, SettingsImage& image, std::string& error) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first word and make its field name unknown.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    SettingsImage result = image;
    Reader reader(result);
    int number = 1;
    // `<=` gives the text after the last '\n' its turn, even when empty. For "a\nb" start goes 0,
    // 2, 4 and the loop ends, since 4 is past the size of 3.
    for (std::size_t start = 0; start <= text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string why;
        if (!reader.Line(number, text.substr(start, end - start), why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        start = end + 1;
    }
    if (!reader.Finish(error)) return false;
    image = result;
    return true;
}

}  // namespace kbln
