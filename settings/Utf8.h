// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8, the one encoding of every text the programs hold: the code page of
// the recorder, the report's page and the JSON files all meet in it.

#include <string>

namespace kbln {

// Appends the UTF-8 sequence of `c` (a code point up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace kbln
