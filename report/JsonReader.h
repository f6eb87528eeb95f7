// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small JSON reader for the archive's own files: objects, arrays, texts,
// numbers, true, false and null, as RFC 8259 has them. Bad input is refused
// with where it went wrong; nesting deeper than any of our files goes is
// refused too, so a hostile file cannot exhaust the stack.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kbln::report {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;                                        // String, UTF-8
    std::vector<JsonValue> items;                            // Array
    std::vector<std::pair<std::string, JsonValue>> members;  // Object, in the file's order

    // The member named `key` of an object; null when there is none.
    const JsonValue* Find(std::string_view key) const;
};

// Arrays and objects inside one another, at most.
inline constexpr int kJsonMaxDepth = 32;

// The value of a whole JSON text (a UTF-8 byte-order mark before it is
// passed over). Nothing on bad input, with `error` saying where and what:
// "line 3, column 14: expected ':' after the key".
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

}  // namespace kbln::report
