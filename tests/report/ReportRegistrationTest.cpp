// SPDX-License-Identifier: GPL-3.0-or-later
// The report's registration section tells a dump's figures as the summary
// gives them: each bar's count above it, the total cycles and the
// characteristic number, "нет данных" or "—" for a counter never written.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "report/ReportSections.h"
#include "support/HtmlRows.h"
#include "support/RegistrationDumps.h"

namespace kbln::test {
namespace {

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> out;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern); m != std::sregex_iterator(); ++m)
        out.push_back((*m)[1]);
    return out;
}

// A number as the Russian page writes it, back to a number.
long double PageNumber(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    return std::stold(text);
}

TEST(ReportRegistration, TheSectionTellsTheDumpsFigures) {
    for (const RegistrationDump& d : RegistrationDumps()) {
        SCOPED_TRACE(d.what);
        const std::string html = report::RegistrationSection(d.storage);
        const std::vector<std::string> marks = Matches(html, std::regex(R"(font-size="9">([^<]*)</text>)"));
        const std::vector<std::string> labels = Matches(html, std::regex(R"(font-size="9.5">([^<]*)</text>)"));
        ASSERT_EQ(marks.size(), static_cast<std::size_t>(HistogramBars));
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(HistogramBars));
        for (int bar = 0; bar < HistogramBars; ++bar) {
            EXPECT_EQ(labels[bar], std::to_string(10 * (bar + 1)) + "%");
            EXPECT_EQ(marks[bar], d.bars[bar] ? std::to_string(*d.bars[bar]) : "—") << bar;
        }
        const Rows counters = BodyRowsAt(html, html.find("id=\"counters\""));
        ASSERT_GE(counters.size(), 2u);
        EXPECT_EQ(counters[0][1], d.totalCycles ? std::to_string(*d.totalCycles) : "нет данных");
        if (d.characteristic) {
            EXPECT_NEAR(PageNumber(counters[1][1]), *d.characteristic, 0.0005L) << counters[1][1];
        } else {
            EXPECT_EQ(counters[1][1], "нет данных");
        }
    }
}

}  // namespace
}  // namespace kbln::test
