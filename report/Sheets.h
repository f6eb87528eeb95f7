// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page laid out on sheets of paper by the program rather than by the
// browser: each sheet is a box of the paper's size, so the program knows how
// many there are and every sheet can say "Лист N из M" (a browser's print
// gives page numbers only to margin boxes that Chromium does not draw).
// A piece goes on the next sheet when its height does not fit; heights are
// reckoned from the texts' lines in the widths of DejaVu Sans.

#include <string>
#include <string_view>
#include <vector>

namespace kbln::report {

// How a text is set.
struct TextStyle {
    double fontPt;
    double lineMm;  // the line height the page's style gives it
    bool bold = false;
};

// The lines a text takes in a column `widthMm` wide, wrapped at spaces as a
// browser wraps it (a word wider than the column broken where it must be).
int TextLines(std::string_view text, double widthMm, const TextStyle& style);

// How the page's style sets a kind of table.
struct TableLook {
    TextStyle head, body;
    double insetMm;    // a cell's padding and border, left and right together
    double paddingMm;  // the same above and below
    double marginMm;   // above and below the table
};

// A table whose rows may go on on the next sheet, under its head again.
struct SheetTable {
    std::string attributes;          // of the <table>, the program's own
    std::vector<std::string> head;   // none: a table of rows alone
    std::vector<std::vector<std::string>> rows;
    std::vector<double> columnsMm;   // as the page's style sets them
    TableLook look;
    std::string continuedHtml;  // above the rest of the rows on a later sheet
    double continuedMm = 0;
};

class SheetFlow {
public:
    explicit SheetFlow(double sheetMm) : sheetMm_(sheetMm) {}

    // A heading goes to the next sheet with what follows it, never alone.
    void Heading(const std::string& html, double heightMm);
    // A piece that is never split.
    void Block(const std::string& html, double heightMm);
    void Table(const SheetTable& table);

    // The contents of each sheet, in order; at least one.
    std::vector<std::string> Sheets() const;

private:
    // `html` after the headings waiting for it, on a new sheet when the two
    // do not fit on this one.
    void Place(const std::string& html, double heightMm);
    void NewSheet();

    double sheetMm_, usedMm_ = 0, headingMm_ = 0;
    std::string heading_, current_;
    std::vector<std::string> sheets_;
};

}  // namespace kbln::report
