// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8, the one encoding of every text the programs hold: the code page of
// the recorder, the report's page and the JSON files all meet in it.

#include <string>
#include <string_view>

namespace kbln {

// Appends the UTF-8 sequence of `c` (a code point up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

// What stands for a character that a text does not hold as it should.
inline constexpr char32_t kUtf8Replacement = 0xFFFD;

// Decodes the UTF-8 sequence at `i` of `s` and moves past it; a malformed
// one, an overlong one and a surrogate give kUtf8Replacement.
char32_t NextCharacter(std::string_view s, std::size_t& i);

}  // namespace kbln
