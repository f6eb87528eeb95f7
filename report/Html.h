// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts for an HTML page. Every text that comes from a file (a crane's
// capacity text, its channel names, a dump's service information, a file's
// own name) passes through Html before it reaches the page.

#include <string>
#include <string_view>
#include <vector>

namespace kbln::report {

// `text` (UTF-8) for element content or a quoted attribute value: & < > " '
// as character references; what is no character of an HTML page (control
// characters but tab, line feed and carriage return, a malformed UTF-8
// sequence) becomes U+FFFD.
std::string Html(std::string_view text);

// The same, with each line break (CR LF, CR or LF) as <br>.
std::string HtmlLines(std::string_view text);

// A table of plain texts, each cell escaped by Html.
class HtmlTable {
public:
    // `attributes`: written into the opening tag as they are (the program's own).
    explicit HtmlTable(std::string attributes = {}) : attributes_(std::move(attributes)) {}

    HtmlTable& Head(const std::vector<std::string>& cells);
    HtmlTable& Row(const std::vector<std::string>& cells);
    // A row whose first cell is markup of the program's own (a colour sample),
    // the others texts.
    HtmlTable& RowAfterMarkup(const std::string& markup, const std::vector<std::string>& cells);

    std::string Text() const;

private:
    std::string attributes_, head_, body_;
};

}  // namespace kbln::report
