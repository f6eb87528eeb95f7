#include "report/Html.h"

#include <algorithm>

#include "settings/Utf8.h"

namespace kbln::report {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the UTF-8 sequence at `i` and moves past it; a malformed one, an
// overlong one and a surrogate give U+FFFD.
char32_t NextCharacter(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (extra < 0) return kReplacement;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kReplacement;
        c = c << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    return c;
}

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
        default: AppendUtf8(out, IsPageCharacter(c) ? c : kReplacement);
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
    body_ += "<tr><td>" + markup + "</td>" + Cells("td", cells) + "</tr>\n";
    return *this;
}

std::string HtmlTable::Text() const {
    const std::string open = attributes_.empty() ? "<table>" : "<table " + attributes_ + ">";
    return open + "\n" + (head_.empty() ? "" : "<thead>" + head_ + "</thead>") + "<tbody>" + body_ + "</tbody></table>\n";
}

}  // namespace kbln::report
