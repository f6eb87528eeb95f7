// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message catalogue in GNU gettext's compiled form (.mo), read without
// libintl, which mingw lacks: the magic number, the count of messages, and
// two tables of (length, offset) pairs, one for the English texts and one for
// their translations.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kbln::ctl {

class MoCatalogue {
public:
    // The catalogue in `bytes`, in either byte order; nothing when they are
    // not a whole, well-formed catalogue (a table or a text past the end, a
    // text without its closing NUL, another magic or major revision).
    static std::optional<MoCatalogue> FromBytes(std::string_view bytes);

    // The translation of `english`; nothing when the catalogue has none, or
    // only an empty one. A plural entry's translation holds its forms
    // separated by NUL characters.
    std::optional<std::string_view> Find(std::string_view english) const;

    // The catalogue's header, the translation of the empty text
    // ("Content-Type: ...\nPlural-Forms: ...\n").
    std::string_view Header() const;

    // Every English text the catalogue translates, in order.
    std::vector<std::string_view> EnglishTexts() const;

private:
    // Keyed by the English text (of a plural entry, its singular).
    std::map<std::string, std::string, std::less<>> translations_;
    std::string header_;
};

}  // namespace kbln::ctl
