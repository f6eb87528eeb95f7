// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Sheets.h"

#include <algorithm>
#include <cmath>

#include "report/Html.h"
#include "settings/Utf8.h"

namespace kbln::report {

namespace {

constexpr double kMmPerPt = 25.4 / 72;
// Widths a little beyond the font's own, so that a text is never longer than reckoned.
constexpr double kSafety = 1.08, kBold = 1.1;

bool Among(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// A character's advance in DejaVu Sans, in ems, rounded up by its kind.
double EmWidth(char32_t c) {
    if (c == ' ') return 0.32;
    if (Among(c, U"il.,:;'|!`")) return 0.34;
    if (Among(c, U"fjrtI()[]{}-/\\\"*")) return 0.46;
    if (c >= '0' && c <= '9') return 0.64;
    if (Among(c, U"mwMW@%ЖШЩЮМЫДФжшщюмыф—№")) return 1.02;
    const bool latinCapital = c >= 'A' && c <= 'Z', cyrillicCapital = (c >= 0x0410 && c <= 0x042F) || c == 0x0401;
    if (latinCapital || cyrillicCapital) return 0.8;
    if (c < 0x80 || (c >= 0x0430 && c <= 0x045F)) return 0.66;
    return 1.02;
}

std::vector<double> WordWidths(std::string_view text, double emMm) {
    std::vector<double> words{0};
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCharacter(text, i);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (words.back() > 0) words.push_back(0);
        } else {
            words.back() += EmWidth(c) * emMm;
        }
    }
    return words;
}

double RowMm(const SheetTable& t, const std::vector<std::string>& cells, const TextStyle& style) {
    int lines = 1;
    for (std::size_t k = 0; k < cells.size() && k < t.columnsMm.size(); ++k)
        lines = std::max(lines, TextLines(cells[k], t.columnsMm[k] - t.cellInsetMm, style));
    return lines * style.lineMm + t.cellPaddingMm;
}

}  // namespace

int TextLines(std::string_view text, double widthMm, const TextStyle& style) {
    const double emMm = style.fontPt * kMmPerPt * kSafety * (style.bold ? kBold : 1);
    const double space = EmWidth(' ') * emMm;
    int lines = 1;
    double used = 0;
    for (const double word : WordWidths(text, emMm)) {
        if (word == 0) continue;
        if (used > 0 && used + space + word > widthMm) {
            ++lines;
            used = 0;
        }
        if (used > 0) used += space;
        // A word wider than the line fills whole lines and goes on on the next.
        for (used += word; used > widthMm; used -= widthMm) ++lines;
    }
    return lines;
}

void SheetFlow::Heading(const std::string& html, double heightMm) {
    heading_ += html;
    headingMm_ += heightMm;
}

void SheetFlow::Block(const std::string& html, double heightMm) { Place(html, heightMm); }

void SheetFlow::Table(const SheetTable& t) {
    const double headMm = RowMm(t, t.head, t.headStyle);
    std::vector<std::vector<std::string>> chunk;
    const auto flush = [&] {
        HtmlTable table(t.attributes);
        table.Head(t.head);
        for (const auto& row : chunk) table.Row(row);
        current_ += table.Text();
        chunk.clear();
    };
    bool continued = false;
    for (const auto& row : t.rows) {
        const double rowMm = RowMm(t, row, t.bodyStyle);
        if (!chunk.empty() && usedMm_ + rowMm > sheetMm_) {
            flush();
            NewSheet();
            continued = true;
        }
        if (chunk.empty()) Place(continued ? t.continuedHtml : "", (continued ? t.continuedMm : 0) + headMm + rowMm);
        else usedMm_ += rowMm;
        chunk.push_back(row);
    }
    if (!chunk.empty()) flush();
}

std::vector<std::string> SheetFlow::Sheets() const {
    std::vector<std::string> sheets = sheets_;
    sheets.push_back(current_ + heading_);
    return sheets;
}

void SheetFlow::Place(const std::string& html, double heightMm) {
    const double needed = headingMm_ + heightMm;
    if (usedMm_ > 0 && usedMm_ + needed > sheetMm_) NewSheet();
    current_ += heading_ + html;
    usedMm_ += needed;
    heading_.clear();
    headingMm_ = 0;
}

void SheetFlow::NewSheet() {
    sheets_.push_back(current_);
    current_.clear();
    usedMm_ = 0;
}

}  // namespace kbln::report
