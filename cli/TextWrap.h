// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help texts folded to the terminal's width.

#include <cstddef>
#include <string>
#include <string_view>

namespace kbln::ctl {

// The characters of UTF-8 `text`, as a terminal shows them (not its bytes).
std::size_t CharacterCount(std::string_view text);

// `text` in lines of at most `width` characters (UTF-8 characters, not
// bytes), each indented by `indent` blanks and ended by a newline; a word
// longer than a line stands on a line of its own.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width);

}  // namespace kbln::ctl
