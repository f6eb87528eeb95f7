// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/JsonReader.h"

#include <charconv>

#include "settings/Utf8.h"

namespace kbln::report {

namespace {

using Kind = JsonValue::Kind;

// Parses JSON text into a tree of JsonValue by recursive descent. ParseJson runs Parser::Document,
// and Value looks at the next character and hands over to the method for that kind; objects and
// arrays call Value again for what they hold. The methods share one position, at_, which each
// leaves just past what it has read. The first mistake throws ParseFailure with a byte offset,
// which ParseJson turns into a line and column for its error text.
struct ParseFailure {
    std::size_t at;
    std::string what;
};

// "line 3, column 14": columns count characters, not the bytes of UTF-8.
std::string Position(std::string_view text, std::size_t at) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    JsonValue Document() {
        // A UTF-8 byte order mark is stepped over, not cut off, so offsets still count from the
        // start of the text that Position is given.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
        JsonValue value = Value(0);
        SkipSpace();
        // Catches what the value parsers leave behind: "01" is read as the number 0, and the 1 is
        // refused here.
        if (at_ < text_.size()) Fail("more after the end of the value");
        return value;
    }

private:
    [[noreturn]] void Fail(std::string what) const { FailAt(at_, std::move(what)); }
    [[noreturn]] static void FailAt(std::size_t at, std::string what) { throw ParseFailure{at, std::move(what)}; }

    void SkipSpace() {
        while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) ++at_;
    }

    // Past a ',' that goes on with the next member or item.
    bool MoreAfterComma() {
        if (!Ahead(',')) return false;
        ++at_;
        return true;
    }

    // Skips white space even when the answer is no, so a following Fail points at the character
    // that was found instead.
    bool Ahead(char c) {
        SkipSpace();
        return at_ < text_.size() && text_[at_] == c;
    }

    void Expect(char c, const char* what) {
        if (!Ahead(c)) Fail(std::string("expected '") + c + "' " + what);
        ++at_;
    }

    JsonValue Value(int depth) {
        SkipSpace();
        if (at_ >= text_.size()) Fail("the text ends where a value should be");
        const char c = text_[at_];
        if (c == '{' || c == '[') {
            // The document's own value has depth 0. Checking before the descent bounds the
            // recursion, so deeply nested input ends in an error instead of exhausting the stack.
            if (depth >= kJsonMaxDepth) Fail("nested deeper than " + std::to_string(kJsonMaxDepth) + " levels");
            return c == '{' ? Object(depth + 1) : Array(depth + 1);
        }
        if (c == '"') {
            JsonValue v;
            v.kind = Kind::String;
            v.text = String();
            return v;
        }
        if (c == '-' || IsDigit(c)) return Number();
        return Literal();
    }

    JsonValue Object(int depth) {
        JsonValue v;
        v.kind = Kind::Object;
        ++at_;
        if (Ahead('}')) {
            ++at_;
            return v;
        }
        do {
            if (!Ahead('"')) Fail("expected a key in double quotes");
            // String moves at_ past the key, so its start is kept for the message about a
            // duplicate.
            const std::size_t keyAt = at_;
            std::string key = String();
            if (v.Find(key)) FailAt(keyAt, "the key \"" + key + "\" twice in one object");
            Expect(':', "after the key");
            JsonValue member = Value(depth);
            // A comma must be followed by another key: after the one in {"a":1,} the loop comes
            // round, finds the closing brace and fails.
            v.members.emplace_back(std::move(key), std::move(member));
        } while (MoreAfterComma());
        Expect('}', "or ',' in the object");
        return v;
    }

    JsonValue Array(int depth) {
        JsonValue v;
        v.kind = Kind::Array;
        ++at_;
        if (Ahead(']')) {
            ++at_;
            return v;
        }
        // Value runs after each comma, so [1,] fails on the closing bracket; the empty array has
        // been dealt with above.
        do v.items.push_back(Value(depth));
        while (MoreAfterComma());
        Expect(']', "or ',' in the array");
        return v;
    }

    JsonValue Literal() {
        static const struct {
            std::string_view word;
            Kind kind;
            bool boolean;
        } kLiterals[] = {{"true", Kind::Bool, true}, {"false", Kind::Bool, false}, {"null", Kind::Null, false}};
        // Only the beginning is compared. In "truex" the word true is taken, and the x is then
        // refused by whoever expects a comma, a bracket or the end.
        for (const auto& l : kLiterals)
            if (text_.substr(at_, l.word.size()) == l.word) {
                at_ += l.word.size();
                JsonValue v;
                v.kind = l.kind;
                v.boolean = l.boolean;
                return v;
            }
        Fail("no JSON value starts here");
    }

    void Digits(const char* what) {
        if (at_ >= text_.size() || !IsDigit(text_[at_])) Fail(std::string("expected a digit ") + what);
        while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
    }

    // JSON's own grammar, stricter than the C library's: no "+1", ".5", "01" or "1.".
    JsonValue Number() {
        const std::size_t start = at_;
        if (text_[at_] == '-') ++at_;
        // A leading 0 stands alone as the integer part; other numbers need at least one digit
        // here, so a bare minus sign fails.
        if (at_ < text_.size() && text_[at_] == '0') ++at_;
        else Digits("in the number");
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            Digits("after the decimal point");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            Digits("in the exponent");
        }
        JsonValue v;
        v.kind = Kind::Number;
        // from_chars reads the point whatever the locale of the program.
        const auto [end, failed] = std::from_chars(text_.data() + start, text_.data() + at_, v.number);
        // The grammar has been checked by now, so what fails here is the size, as with 1e999. The
        // error points at the number's first character, not past its end.
        if (failed != std::errc() || end != text_.data() + at_) FailAt(start, "a number beyond the range of a double");
        return v;
    }

    unsigned Hex4() {
        unsigned code = 0;
        for (int k = 0; k < 4; ++k, ++at_) {
            // The end of the text counts as a wrong digit, so a cut-off escape fails without
            // reading beyond the text.
            const int digit = at_ < text_.size() ? HexDigit(text_[at_]) : -1;
            if (digit < 0) Fail("expected four hexadecimal digits after \\u");
            code = code << 4 | static_cast<unsigned>(digit);
        }
        return code;
    }

    // After "\u": one code point, a UTF-16 surrogate pair taken together.
    char32_t Escaped() {
        // String has already taken the backslash and the u, so two back is where the escape
        // begins.
        const std::size_t start = at_ - 2;
        const unsigned first = Hex4();
        const bool high = first >= 0xD800 && first <= 0xDBFF, low = first >= 0xDC00 && first <= 0xDFFF;
        if (low) FailAt(start, "a low surrogate without a high one before it");
        if (!high) return first;
        if (text_.substr(at_, 2) != "\\u") FailAt(start, "a high surrogate without a low one after it");
        at_ += 2;
        const unsigned second = Hex4();
        if (second < 0xDC00 || second > 0xDFFF) FailAt(start, "a high surrogate without a low one after it");
        // Each half carries ten bits. For D83D and DE00 these are 3D and 200: 10000 + F400 + 200
        // gives 1F600, all in hexadecimal.
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    // Expects at_ on the opening quote and leaves it after the closing one. Serves keys and values
    // alike.
    std::string String() {
        ++at_;
        std::string out;
        while (true) {
            if (at_ >= text_.size()) Fail("the text ends inside a string");
            const char c = text_[at_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) FailAt(at_ - 1, "a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = at_ < text_.size() ? text_[at_++] : '\0';
            // The two strings run in parallel: the n at index 5 of kFrom stands for the line feed
            // at index 5 of kTo. A new escape has to go into both at the same place.
            static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
            if (const auto k = kFrom.find(e); e != '\0' && k != std::string_view::npos) out += kTo[k];
            else if (e == 'u') AppendUtf8(out, Escaped());
            else FailAt(at_ - 2, "an unknown escape in a string");
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// The pointer leads into this value's own members, so it holds only while they are neither changed
// nor destroyed. Parsed values other than objects have no members and give nullptr.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

std::optional<JsonValue> ParseJson(std::string_view text, std::string& error) {
    try {
        return Parser(text).Document();
    } catch (const ParseFailure& failure) {
        // The error is written only on failure; after a success it keeps what it held before.
        error = Position(text, failure.at) + ": " + failure.what;
        return std::nullopt;
    }
}

}  // namespace kbln::report
