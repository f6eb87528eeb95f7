// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of kbln04ctl that need neither a recorder nor a file: number
// texts, the JSON writer, the command-line words and the verification.

#include <gtest/gtest.h>

#include "cli/Args.h"
#include "report/Json.h"
#include "cli/NumberText.h"
#include "cli/SettingsCheck.h"
#include "settings/Real24.h"

namespace kbln::ctl {
namespace {

// Each number goes through the 24-bit store before it is printed, so the text belongs to the
// stored value. 70.284 is rounded on storing and must still print as 70.284, without the tail of
// digits the rounding leaves.
TEST(CliNumberTextTest, Real24TextIsTheShortestThatStoresTheSame) {
    const struct {
        long double x;
        const char* text;
    } cases[] = {{0, "0"},         {10, "10"},          {0.1L, "0.1"},          {-2.5L, "-2.5"},
                 {10.05L, "10.05"}, {70.284L, "70.284"}, {123456, "123456"},     {1e-5L, "0.00001"},
                 {3e20L, "3e+20"}};
    for (const auto& c : cases) {
        const long double stored = DecodeReal24(EncodeReal24(c.x));
        EXPECT_EQ(Real24Text(stored), c.text) << static_cast<double>(c.x);
    }
    EXPECT_EQ(Real24Text(DecodeReal24(0xFF, 0xFF, 0xFF)), "-1.7014e+38");  // an erased number
}

TEST(CliNumberTextTest, EveryTextReadsBackAsTheStoredNumber) {
    // Steps of 7 and 997 sample 37 leading bytes with 66 fractions each, and since 997 is odd both
    // fraction bytes vary.
    for (int b0 = 1; b0 < 256; b0 += 7)
        for (int fraction = 0; fraction < 0x10000; fraction += 997) {
            const long double x = DecodeReal24(static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(fraction >> 8),
                                               static_cast<std::uint8_t>(fraction));
            const std::string text = Real24Text(x);
            // The encoded bytes are compared, so a text with one digit too few fails even where
            // the values look alike.
            EXPECT_EQ(EncodeReal24(std::strtold(text.c_str(), nullptr)), EncodeReal24(x)) << text;
        }
}

TEST(CliNumberTextTest, OnlyFiniteNumbersAreJsonNumbers) {
    // JSON has no notation for infinity or NaN; a large finite number such as an erased one still
    // counts.
    EXPECT_TRUE(HasJsonNumber(-1.7e38L));
    EXPECT_FALSE(HasJsonNumber(std::numeric_limits<long double>::infinity()));
    EXPECT_FALSE(HasJsonNumber(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_EQ(DecimalText(20.46131234L), "20.46131");
    EXPECT_EQ(DecimalText(25), "25");
}

TEST(CliJsonTest, CommasAndEscapesComeByThemselves) {
    JsonWriter json;
    // The Cyrillic letter after \x01 ends the hex escape; a digit or a letter from a to f there
    // would be read as part of it.
    json.BeginObject().Key("a").Number("1").Key("b").BeginArray().Bool(true).Null().String("x\"\\\r\n\x01у").EndArray();
    json.Key("c").BeginObject().EndObject().Key("d").BeginArray().BeginArray().EndArray().EndArray().EndObject();
    EXPECT_EQ(json.Text(), "{\"a\":1,\"b\":[true,null,\"x\\\"\\\\\\r\\n\\u0001у\"],\"c\":{},\"d\":[[]]}");
}

TEST(CliArgsTest, OptionsAndFiles) {
    const Args a = ParseArgs({"--port", "3", "crane", "--verify"}, {1, {"--port", "--verify"}});
    EXPECT_EQ(a.port, 3);
    EXPECT_TRUE(a.verify);
    EXPECT_EQ(a.files, std::vector<std::string>{"crane"});
    // A value may be joined with "=", and "--" ends the options, so the word after it is a file
    // although it starts with dashes.
    const Args b = ParseArgs({"--count=5", "--json", "--", "--odd-name"}, {1, {"--count", "--json"}});
    EXPECT_EQ(b.count, 5);
    EXPECT_TRUE(b.json);
    EXPECT_EQ(b.files, std::vector<std::string>{"--odd-name"});
}

TEST(CliArgsTest, WhatIsNotUnderstoodIsAUsageError) {
    const ArgSpec spec{1, {"--port", "--verify"}};
    // One fault a row: no file, a file too many, an option outside the spec, no value, values out
    // of range (0 and 256), trailing letters, a value for a flag, an empty value.
    const std::vector<std::vector<std::string>> bad{
        {},          {"a", "b"},          {"a", "--json"},       {"a", "--port"},      {"a", "--port", "0"},
        {"a", "--port", "256"}, {"a", "--port", "3x"}, {"a", "--verify=1"}, {"a", "--port="},
    };
    for (const auto& words : bad) {
        std::string joined;
        for (const auto& w : words) joined += w + " ";
        EXPECT_THROW(ParseArgs(words, spec), UsageError) << joined;
    }
}

TEST(CliVerifyTest, NamesEveryDifferingAddressOfTheWrittenRange) {
    SettingsImage written, back;
    written.Bytes().fill(0x11);
    back.Bytes().fill(0x11);
    // The compared range ends before 4940: the difference at 4939 is its last byte and is
    // reported, those at 4940 and 4945 are not.
    for (const std::size_t a : {0u, 800u, 4939u, 4940u, 4945u}) back.Bytes()[a] = 0x22;
    EXPECT_EQ(SettingsWrittenBytes, 4940u);
    EXPECT_EQ(DifferingAddresses(written, back, SettingsWrittenBytes), (std::vector<std::size_t>{0, 800, 4939}));
    EXPECT_EQ(HexByte(0x3F), "0x3F");
}

}  // namespace
}  // namespace kbln::ctl
