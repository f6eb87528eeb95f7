// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/JsonReader.h"

#include <gtest/gtest.h>

#include "report/Json.h"

namespace kbln::report {
namespace {

using Kind = JsonValue::Kind;

// For texts the reader must accept. A refusal fails the test with the reader's own message, and a
// default JsonValue is handed back so that the caller never dereferences an empty optional.
JsonValue Parsed(std::string_view text) {
    std::string error;
    const auto value = ParseJson(text, error);
    EXPECT_TRUE(value) << text << ": " << error;
    return value.value_or(JsonValue{});
}

TEST(JsonReader, ReadsEveryKindOfValueInItsOrder) {
    // The blank before the object and the CR LF after it belong to the case: white space around
    // the outermost value is no error.
    const JsonValue v = Parsed(" {\"a\": [1, -2.5e2, 0.125, true, false, null], \"b\": {}, \"c\": [], \"d\": \"x\"}\r\n");
    ASSERT_EQ(v.kind, Kind::Object);
    ASSERT_EQ(v.members.size(), 4u);
    EXPECT_EQ(v.members[0].first, "a");
    EXPECT_EQ(v.members[3].first, "d");
    const JsonValue& a = *v.Find("a");
    ASSERT_EQ(a.items.size(), 6u);
    // Exact comparison is sound for these numbers: 1, -250 and 0.125 (a power of two) all have an
    // exact double.
    EXPECT_EQ(a.items[0].number, 1);
    EXPECT_EQ(a.items[1].number, -250);
    EXPECT_EQ(a.items[2].number, 0.125);
    EXPECT_TRUE(a.items[3].boolean);
    // The kind is checked as well, since a false in the boolean member does not by itself show
    // that a boolean was read.
    EXPECT_EQ(a.items[4].kind, Kind::Bool);
    EXPECT_FALSE(a.items[4].boolean);
    EXPECT_EQ(a.items[5].kind, Kind::Null);
    EXPECT_EQ(v.Find("b")->kind, Kind::Object);
    EXPECT_EQ(v.Find("c")->kind, Kind::Array);
    EXPECT_EQ(v.Find("d")->text, "x");
    // An absent key gives a null pointer, so a caller has to test what Find returns before using
    // it.
    EXPECT_EQ(v.Find("e"), nullptr);
}

TEST(JsonReader, EscapesBecomeUtf8) {
    const struct {
        const char* json;
        // A std::string, because the last case expects one NUL byte, which a C string would turn
        // into an empty text.
        std::string text;
    } cases[] = {
        {R"("\" \\ \/ \b \f \n \r \t")", "\" \\ / \b \f \n \r \t"},
        {R"("\u0041\u00e9\u0416\u20AC")", "A\u00e9\u0416\u20ac"},
        {R"("\ud83d\ude00 после")", "\U0001F600 после"},  // a surrogate pair, then UTF-8 as it is
        {"\"ГР-17 № 0042\"", "ГР-17 № 0042"},
        {R"("\u0000")", std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const JsonValue v = Parsed(c.json);
        EXPECT_EQ(v.kind, Kind::String);
        EXPECT_EQ(v.text, c.text);
    }
}

// Whatever the writer makes of a text, the reader gives it back.
TEST(JsonReader, ReadsBackWhatTheWriterWrites) {
    // The third text holds raw control characters. The reader refuses those inside a string, so
    // the round trip works only if the writer escapes them.
    const std::string texts[] = {"", "кран \"КС\" \\ 5", std::string("\x01\x1f\t\n", 4), "\U0001F600"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Parsed(QuotedText(text)).text, text);
    }
}

// The three bytes EF BB BF are the mark in UTF-8; the value is read from the byte after them.
TEST(JsonReader, PassesOverAByteOrderMark) { EXPECT_EQ(Parsed("\xEF\xBB\xBF[1]").items.size(), 1u); }

TEST(JsonReader, BadInputIsRefusedWithWhereAndWhat) {
    // Columns count characters from 1, not bytes: in {"кран": tru} the bad word is at column 10,
    // though each Cyrillic letter takes two bytes. An unknown escape or lone surrogate is reported
    // at its backslash, a bad hexadecimal digit at the digit itself.
    const struct {
        // A view with its own length, so that the last case keeps its trailing NUL as a sixth
        // character.
        std::string_view json;
        const char* error;
    } cases[] = {
        {"", "line 1, column 1: the text ends where a value should be"},
        {"{\"a\" 1}", "line 1, column 6: expected ':' after the key"},
        {"{\"a\": 1,}", "line 1, column 9: expected a key in double quotes"},
        {"{\"a\": 1 \"b\": 2}", "line 1, column 9: expected '}' or ',' in the object"},
        {"[1, 2", "line 1, column 6: expected ']' or ',' in the array"},
        {"[1,\n 2,\n ]", "line 3, column 2: no JSON value starts here"},
        {"{\"кран\": tru}", "line 1, column 10: no JSON value starts here"},
        {"{\"a\": 1, \"a\": 2}", "line 1, column 10: the key \"a\" twice in one object"},
        {"[1] 2", "line 1, column 5: more after the end of the value"},
        {"\"abc", "line 1, column 5: the text ends inside a string"},
        {"\"a\nb\"", "line 1, column 3: a control character inside a string"},
        {R"("\x")", "line 1, column 2: an unknown escape in a string"},
        {R"("\u12g4")", "line 1, column 6: expected four hexadecimal digits after \\u"},
        {R"("\ud83d")", "line 1, column 2: a high surrogate without a low one after it"},
        {R"("\ud83d\u0041")", "line 1, column 2: a high surrogate without a low one after it"},
        {R"("\ude00")", "line 1, column 2: a low surrogate without a high one before it"},
        {"01", "line 1, column 2: more after the end of the value"},
        {"-", "line 1, column 2: expected a digit in the number"},
        {"1.", "line 1, column 3: expected a digit after the decimal point"},
        {"1e+", "line 1, column 4: expected a digit in the exponent"},
        {"+1", "line 1, column 1: no JSON value starts here"},
        {".5", "line 1, column 1: no JSON value starts here"},
        {"1e999", "line 1, column 1: a number beyond the range of a double"},
        {"NaN", "line 1, column 1: no JSON value starts here"},
        {std::string_view("[1,2]\0", 6), "line 1, column 6: more after the end of the value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Fresh for each case, so a message left by the case before cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(ParseJson(c.json, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(JsonReader, NestingIsLimited) {
    // As many closing brackets as opening ones, so the text is sound JSON at any depth and only
    // the limit can refuse it.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string error;
    EXPECT_TRUE(ParseJson(nested(kJsonMaxDepth), error)) << error;
    EXPECT_FALSE(ParseJson(nested(kJsonMaxDepth + 1), error));
    // The column is that of the first bracket too many: the refusal comes as that level opens,
    // before anything inside it is read.
    EXPECT_EQ(error, "line 1, column " + std::to_string(kJsonMaxDepth + 1) + ": nested deeper than " +
                         std::to_string(kJsonMaxDepth) + " levels");
    // A hostile file a million levels deep is refused, not followed down.
    EXPECT_FALSE(ParseJson(std::string(1'000'000, '['), error));
}

}  // namespace
}  // namespace kbln::report
