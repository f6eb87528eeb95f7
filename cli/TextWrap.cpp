// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TextWrap.h"

#include <algorithm>

namespace kbln::ctl {

// Folds text greedily, word by word, counting characters instead of bytes so that Cyrillic lines
// are not broken early. UTF-8 continuation bytes have the form 10xxxxxx and are skipped: a
// two-byte letter counts once.
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                  [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Wrapped(std::string_view text, std::size_t indent, std::size_t width) {
    const std::string margin(indent, ' ');
    std::string out, line;
    std::size_t used = 0;
    auto endLine = [&] {
        out += margin + line + "\n";
        line.clear();
        used = 0;
    };
    for (std::size_t start = 0; start < text.size();) {
        // Without a further blank, find gives npos and min cuts it to the text's end.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        const std::size_t length = CharacterCount(word);
        // With indent 2, 5 characters used and width 10, a 3-letter word needs 11 and starts a new
        // line.
        if (used > 0 && indent + used + 1 + length > width) endLine();
        if (used > 0) {
            line += ' ';
            ++used;
        }
        line += word;
        used += length;
    }
    if (used > 0) endLine();
    return out;
}

}  // namespace kbln::ctl
