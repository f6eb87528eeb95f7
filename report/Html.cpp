// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Html.h"

#include <algorithm>

#include "settings/Utf8.h"

namespace kbln::report {

namespace {

// Escapes UTF-8 text for a page and builds tables from it. Html sends each character through
// AppendEscaped, and HtmlLines and the table's text cells go through Html in turn, so the escaping
// rules stand in one place. HtmlTable gathers head and body rows as finished markup, and Text
// joins them.
bool IsPageCharacter(char32_t c) {
    if (c == '\t' || c == '\n' || c == '\r') return true;
    return !(c < 0x20 || (c >= 0x7F && c <= 0x9F));
}

void AppendEscaped(std::string& out, char32_t c) {
    switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: AppendUtf8(out, IsPageCharacter(c) ? c : kUtf8Replacement);
    }
}

std::string Cells(const char* tag, const std::vector<std::string>& cells) {
    std::string out;
    for (const std::string& cell : cells) out += std::string("<") + tag + ">" + Html(cell) + "</" + tag + ">";
    return out;
}

}  // namespace

std::string Html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // NextCharacter moves i past what it read, so the loop has no step of its own.
    for (std::size_t i = 0; i < text.size();) AppendEscaped(out, NextCharacter(text, i));
    return out;
}

std::string HtmlLines(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
        out += Html(text.substr(i, end - i));
        if (end == text.size()) break;
        out += "<br>";
        // CR LF counts as one break: in "a", CR, LF, "b" the break is found at 1 and i goes on to
        // 3.
        i = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return out;
}

HtmlTable& HtmlTable::Head(const std::vector<std::string>& cells) {
    head_ += "<tr>" + Cells("th", cells) + "</tr>\n";
    return *this;
}

HtmlTable& HtmlTable::Row(const std::vector<std::string>& cells) {
    body_ += "<tr>" + Cells("td", cells) + "</tr>\n";
    return *this;
}

HtmlTable& HtmlTable::RowAfterMarkup(const std::string& markup, const std::vector<std::string>& cells) {
    // The markup goes in unescaped, so it must never carry text from a file.
    body_ += "<tr><td>" + markup + "</td>" + Cells("td", cells) + "</tr>\n";
    return *this;
}

std::string HtmlTable::Text() const {
    const std::string open = attributes_.empty() ? "<table>" : "<table " + attributes_ + ">";
    // Head rows are kept apart from body rows, so Head may be called after Row and still comes out
    // on top.
    return open + "\n" + (head_.empty() ? "" : "<thead>" + head_ + "</thead>") + "<tbody>" + body_ + "</tbody></table>\n";
}

}  // namespace kbln::report
