// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Sheets.h"

#include <gtest/gtest.h>

namespace kbln::report {
namespace {

const TextStyle kBody{10, 5};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

// At 10 pt a digit is some 2.3 mm wide (0.64 em and the margin of safety).
TEST(Sheets, ATextTakesTheLinesItsWordsNeed) {
    const struct {
        std::string text;
        double widthMm;
        int lines;
    } cases[] = {
        {"", 50, 1},
        {"1234", 50, 1},
        {"1234 1234 1234 1234", 50, 1},
        {"1234 1234 1234 1234 1234 1234", 50, 2},   // a word that does not fit goes on the next line whole
        {std::string(40, '1'), 50, 2},              // one word longer than the line is broken
        {std::string(70, '1'), 50, 4},
        {"1234\n1234", 50, 1},                      // a line feed in a cell is a space on the page
        {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", 50, 2},                  // wide letters take more room than digits
        {"11111111111111", 50, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(TextLines(c.text, c.widthMm, kBody), c.lines) << c.text;
    EXPECT_GT(TextLines(std::string(30, 'a'), 70, {10, 5, true}), TextLines(std::string(30, 'a'), 70, kBody))
        << "bold is wider";
}

TEST(Sheets, PiecesGoOnTheNextSheetWhenTheyDoNotFit) {
    SheetFlow flow(100);
    for (const char* block : {"<p>a</p>", "<p>b</p>", "<p>c</p>"}) flow.Block(block, 40);
    flow.Block("<p>tall</p>", 150);  // taller than a sheet: a sheet of its own
    flow.Block("<p>d</p>", 10);
    EXPECT_EQ(flow.Sheets(), (std::vector<std::string>{"<p>a</p><p>b</p>", "<p>c</p>", "<p>tall</p>", "<p>d</p>"}));
}

TEST(Sheets, AHeadingGoesWithWhatFollowsIt) {
    SheetFlow flow(100);
    flow.Block("<p>a</p>", 80);
    flow.Heading("<h2>H</h2>", 10);  // would fit alone
    flow.Block("<p>b</p>", 20);
    flow.Heading("<h2>end</h2>", 5);
    EXPECT_EQ(flow.Sheets(), (std::vector<std::string>{"<p>a</p>", "<h2>H</h2><p>b</p><h2>end</h2>"}));
    EXPECT_EQ(SheetFlow(100).Sheets(), std::vector<std::string>{""});
}

// Rows of 5 mm and a head of 10 mm: a sheet of 100 mm takes the heading, the
// head and 16 rows; the rest go on under the head again.
TEST(Sheets, ATableGoesOnUnderItsHeadWithoutSplittingARow) {
    SheetTable t;
    t.attributes = "id=\"t\"";
    t.head = {"Голова"};
    for (int r = 0; r < 40; ++r) t.rows.push_back({"r" + std::to_string(r)});
    t.columnsMm = {50};
    t.look = {{10, 9}, {10, 4}, 2, 1, 0};
    t.continuedHtml = "<p>дальше</p>";
    t.continuedMm = 5;
    SheetFlow flow(100);
    flow.Heading("<h2>T</h2>", 10);
    flow.Table(t);
    const std::vector<std::string> sheets = flow.Sheets();
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].rfind("<h2>T</h2><table id=\"t\">", 0), 0u) << sheets[0];
    EXPECT_EQ(Count(sheets[0], "<td>"), 16u);
    EXPECT_EQ(sheets[1].rfind("<p>дальше</p><table id=\"t\">", 0), 0u) << sheets[1];
    EXPECT_EQ(Count(sheets[1], "<td>"), 17u);
    EXPECT_EQ(Count(sheets[2], "<td>"), 7u);
    for (const std::string& sheet : sheets) EXPECT_EQ(Count(sheet, "<th>Голова</th>"), 1u);
    EXPECT_NE(sheets[2].find("<td>r39</td>"), std::string::npos);

    // A row of three lines is as tall as three.
    t.rows = {{"раз два три четыре пять шесть семь восемь девять десять"}};
    SheetFlow tall(100);
    tall.Block("<p>a</p>", 80);
    tall.Table(t);  // 10 + 3 * 4 + 1 mm do not fit in the 20 left
    EXPECT_EQ(tall.Sheets().size(), 2u);

    // Without a head, rows alone; the table's margins count with its first row.
    t.head.clear();
    t.look.marginMm = 10;
    t.rows.assign(20, {"r"});
    SheetFlow bare(100);
    bare.Table(t);
    const std::vector<std::string> bareSheets = bare.Sheets();
    ASSERT_EQ(bareSheets.size(), 2u);
    EXPECT_EQ(bareSheets[0].find("<th>"), std::string::npos);
    EXPECT_EQ(Count(bareSheets[0], "<td>"), 18u);
}

}  // namespace
}  // namespace kbln::report
