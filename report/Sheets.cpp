// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Sheets.h"

#include <algorithm>

#include "report/DejaVuWidths.h"
#include "report/Html.h"
#include "settings/Utf8.h"

namespace kbln::report {

namespace {

// Splits pieces of HTML over sheets by their reckoned heights in millimetres. TextLines estimates
// wrapped lines, RowMm makes a row's height of its tallest cell, and SheetFlow sums heights in
// usedMm_ while the HTML gathers in current_. Headings wait in heading_ until Place sets them
// before the next piece.
constexpr double kMmPerPt = 25.4 / 72;
// A little beyond the font's own widths, for the browser's rounding.
constexpr double kSafety = 1.03;

// NextCharacter moves i on. A run of spaces starts just one new word; an empty text or a space at
// the end leaves a width of 0, which TextLines skips.
std::vector<double> WordWidths(std::string_view text, double emMm, bool bold) {
    std::vector<double> words{0};
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCharacter(text, i);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (words.back() > 0) words.push_back(0);
        } else {
            words.back() += DejaVuSansAdvance(c, bold) * emMm;
        }
    }
    return words;
}

double RowMm(const SheetTable& t, const std::vector<std::string>& cells, const TextStyle& style) {
    int lines = 1;
    for (std::size_t k = 0; k < cells.size() && k < t.columnsMm.size(); ++k)
        lines = std::max(lines, TextLines(cells[k], t.columnsMm[k] - t.look.insetMm, style));
    return lines * style.lineMm + t.look.paddingMm;
}

}  // namespace

int TextLines(std::string_view text, double widthMm, const TextStyle& style) {
    const double emMm = style.fontPt * kMmPerPt * kSafety;
    const double space = DejaVuSansAdvance(' ', style.bold) * emMm;
    int lines = 1;
    double used = 0;
    for (const double word : WordWidths(text, emMm, style.bold)) {
        if (word == 0) continue;
        if (used > 0 && used + space + word > widthMm) {
            ++lines;
            used = 0;
        }
        // A 25 mm word in a 10 mm column adds two lines and leaves 5 mm used. The loop needs a
        // width above 0 to end.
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
    const double headMm = (t.head.empty() ? 0 : RowMm(t, t.head, t.look.head)) + t.look.marginMm;
    std::vector<std::vector<std::string>> chunk;
    const auto flush = [&] {
        HtmlTable table(t.attributes);
        if (!t.head.empty()) table.Head(t.head);
        for (const auto& row : chunk) table.Row(row);
        current_ += table.Text();
        chunk.clear();
    };
    bool continued = false;
    for (const auto& row : t.rows) {
        const double rowMm = RowMm(t, row, t.look.body);
        // usedMm_ already counts the chunk's rows, but their HTML is not yet in current_, so flush
        // must come before NewSheet stores it.
        if (!chunk.empty() && usedMm_ + rowMm > sheetMm_) {
            flush();
            NewSheet();
            continued = true;
        }
        // The head is reckoned together with the chunk's first row, so it never stands without
        // one; waiting headings come along through Place.
        if (chunk.empty()) Place(continued ? t.continuedHtml : "", (continued ? t.continuedMm : 0) + headMm + rowMm);
        else usedMm_ += rowMm;
        chunk.push_back(row);
    }
    if (!chunk.empty()) flush();
}

std::vector<std::string> SheetFlow::Sheets() const {
    std::vector<std::string> sheets = sheets_;
    // Headings that nothing followed still show, at the end of the last sheet.
    sheets.push_back(current_ + heading_);
    return sheets;
}

void SheetFlow::Place(const std::string& html, double heightMm) {
    const double needed = headingMm_ + heightMm;
    // On an empty sheet a piece too tall for any sheet is placed anyway, rather than leaving a
    // blank one before it.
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
