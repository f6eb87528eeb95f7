// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/FormatValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kbln {
namespace {

struct FormatCase {
    const char* format;
    long double x;
    const char* text;
};

constexpr long double kInf = std::numeric_limits<long double>::infinity();

// The formats of the windows and the corners of the picture rules.
const FormatCase kFormatCases[] = {
    {"#####0.00", 0.0L, "0.00"},
    {"#####0.00 V", 2.5L, "2.50 V"},
    {"#####0.00 V", 12.5L, "12.50 V"},
    {"   ##0°", 37.4L, "   37°"},
    {"#####0 %", 99.5L, "100 %"},
    {"#0", 123456.0L, "123456"},  // the integer part keeps all its digits
    {"000.0", 7.25L, "007.3"},    // zero padding to the count of "0"
    // A minus sign goes before the literal prefix.
    {"   ##0.00", -5.0L, "-   5.00"},
    // A zero integer part shows only under a "0" before the point.
    {"  #.000", 0.5L, "  .500"},
    {"  #.000", -0.5L, "-  .500"},
    {"#0.00", 0.5L, "0.50"},
    {"#", 0.0L, ""},
    {".00", 0.25L, ".25"},
    // Halves away from zero, decided on the decimal text of the number.
    {"#0", 2.5L, "3"},
    {"#0", -2.5L, "-3"},
    {"#0.00", 0.125L, "0.13"},
    {"#0.00", -0.125L, "-0.13"},
    {"#0.00", 2.675L, "2.68"},
    {"#0.00", 1.005L, "1.01"},
    {"#0.00", 9.995L, "10.00"},
    {"#0.00", 999.999L, "1000.00"},
    // A value that rounds to zero is not negative.
    {"#0.00", -0.004L, "0.00"},
    {"#0.00", -0.0L, "0.00"},
    {"#0.00", -0.005L, "-0.01"},
    {"#0.00", 1e-30L, "0.00"},
    // An erased settings area decodes to about -1.7e38.
    {"#0", -1.70141183460469231731687303715884105728e38L, "-170141183460469232000000000000000000000"},
    // "#" after the point is an optional decimal.
    {"0.##", 1.0L, "1"},
    {"0.##", 1.5L, "1.5"},
    {"0.0#", 1.25L, "1.25"},
    {"0.0#", 1.2L, "1.2"},
    {"#0.", 3.0L, "3."},
    // Without a placeholder the number follows the literal text.
    {"", 5.0L, "5"},
    {"V ", 5.0L, "V 5"},
    {"V ", 0.0L, "V "},
    // Only the first run of placeholders is the number; a later one is text.
    {"#0 V #0", 4.0L, "4 V #0"},
    {"V. #0", 4.0L, "V. 4"},
    // Literal text is kept as is, commas and UTF-8 included.
    {"#0.0 кг, т", 1.5L, "1.5 кг, т"},
    {"#0.00", kInf, "INF"},
    {"  ##0° ", -kInf, "-  INF° "},
    {"#0.00 V", std::numeric_limits<long double>::quiet_NaN(), "NAN V"},
};

TEST(FormatValue, PictureCases) {
    for (const auto& c : kFormatCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.format << "\" " << static_cast<double>(c.x));
        EXPECT_EQ(FormatValue(c.format, c.x), c.text);
    }
}

// What a live display counts as a change worth telling: its last shown digit.
TEST(FormatValue, TheResolutionIsTheLastDecimalPlaceShown) {
    const struct {
        const char* format;
        long double resolution;
    } cases[] = {
        {"#####0.00 V", 0.01L}, {"#####0.0°", 0.1L}, {"  #.000", 0.001L}, {"#0.0##", 0.001L},
        {"#0", 1}, {"    ##0°", 1}, {".00", 0.01L}, {"V ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_NEAR(static_cast<double>(FormatResolution(c.format)), static_cast<double>(c.resolution), 1e-12);
    }
}

TEST(FormatValue, ExtremeMagnitudesKeepEveryIntegerDigit) {
    const std::string largest = FormatValue("#0.00", std::numeric_limits<long double>::max());
    EXPECT_EQ(largest.size(), 4933u + 3u);
    EXPECT_TRUE(largest.starts_with("118973149535723177"));
    EXPECT_EQ(FormatValue("#0.00", std::numeric_limits<long double>::denorm_min()), "0.00");
}

TEST(FormatValue, ManyDecimalsAreExact) {
    EXPECT_EQ(FormatValue("0.0000000000000000000000000", 0.5L), "0.5000000000000000000000000");
    EXPECT_EQ(FormatValue("0.00000000000000000000", 1e-20L), "0.00000000000000000001");
}

struct ParseCase {
    const char* text;
    std::optional<long double> value;
};

const ParseCase kParseCases[] = {
    {" 0.00", 0.0L},
    {" 2.50 V", 2.5L},
    {" 1.5 V", 1.5L},  // the space after the number ends it
    {"abc12", 12.0L},
    {"1e3", 1000.0L},
    {"1E3", 1000.0L},
    {"1e-3", 1000.0L},  // signs after the first character are skipped
    {"12 34", 12.0L},
    {"3,25", 325.0L},  // a comma that was not typed is skipped
    {"-7.5", -7.5L},
    {"+7.5", 7.5L},
    {"Напряжение 4.5 В", 4.5L},
    {".", 0.0L},  // a lone point is zero
    {"5.", 5.0L},
    {".25", 0.25L},
    {"2.e1", 20.0L},
    {"e5", 5.0L},  // the exponent mark before the first digit is skipped
    {"0.1", 0.1L},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {"-   5.00", std::nullopt},  // a lone minus sign
    {"+", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1e", std::nullopt},
    {"1e5e3", std::nullopt},
    {"1e2.5", std::nullopt},
    {"-e5", std::nullopt},
    {"1e99999", std::numeric_limits<long double>::infinity()},
    {"-1e99999", -std::numeric_limits<long double>::infinity()},
    {"0.0000e99999", 0.0L},
    {"1e000000000000000000000000000000000000000000000000003", 1000.0L},
};

TEST(ParseValueText, NumberTextCases) {
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(ParseValueText(c.text), c.value);
    }
}

TEST(ParseValueText, BelowTheRangeReadsAsZero) {
    const std::string tiny = "0." + std::string(6000, '0') + "1";
    EXPECT_EQ(ParseValueText(tiny), 0.0L);
}

TEST(ParseValueText, ReadsBackWhatFormatValueShows) {
    for (long double x : {0.0L, 1.25L, -3.5L, 2.675L, 1234567.891L, -0.001L}) {
        SCOPED_TRACE(static_cast<double>(x));
        const auto back = ParseValueText(FormatValue("#####0.000 V", x));
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(static_cast<double>(*back), static_cast<double>(x), 0.0005);
    }
}

}  // namespace
}  // namespace kbln
