// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "settings/Layout.h"
#include "settings/Real24.h"

namespace kbln {
namespace {

namespace A = SettingsAddr;
using Bytes = std::vector<std::uint8_t>;

// Expected bytes for a list of numbers, three for each. They come from EncodeReal24 itself, so the
// cases built on it check where numbers land and in what order, not whether the encoding is right.
Bytes R24(std::initializer_list<long double> values) {
    Bytes out;
    for (long double v : values) {
        const Real24 r = EncodeReal24(v);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}
// Joins pieces into one expected run. Mind the brackets: {1} as a piece is one byte of value 1,
// while Bytes(9, 0x5A) is nine marker bytes, used for gaps the text must leave alone.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Copies a stretch of the image without a range check, so address + count must not go past
// SettingsImage::Size.
Bytes At(const SettingsImage& image, std::size_t address, std::size_t count) {
    return Bytes(image.Bytes().begin() + address, image.Bytes().begin() + address + count);
}

// An image whose every byte says it was not written by the text.
SettingsImage Marked() {
    SettingsImage image;
    // Over a zeroed image a stray zero would go unseen. For the same reason an expected value of
    // 0x5A proves nothing, since it looks like an untouched byte.
    image.Bytes().fill(0x5A);
    return image;
}

// One accepted line of text and the bytes it must leave from the address on. Where a field has
// bytes that the text does not write, such as the rest of a short string, the expected run holds
// the marker 0x5A.
struct RoundTrip {
    const char* text;
    std::uint16_t address;
    Bytes bytes;  // what lands there
};

// Test names carry the case's text, kept to letters and digits.
std::string Plain(std::string_view text) {
    std::string out;
    // The cast matters because isalnum is undefined for negative values, which the bytes of
    // Cyrillic text are where char is signed. The cut at 40 counts bytes, not characters.
    for (char c : text.substr(0, 40)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}
// GoogleTest finds this overload through the parameter's namespace, so it has to stay beside the
// struct. Without it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << Plain(c.text); }

class SettingsTextRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Each field type lands at its address in the image's own encoding, and no
// byte outside the field changes.
TEST_P(SettingsTextRoundTrip, FieldLandsAtItsAddressAndNothingElseChanges) {
    const RoundTrip& c = GetParam();
    SettingsImage image = Marked();
    std::string error;
    ASSERT_TRUE(ParseSettingsText(c.text, image, error)) << error;
    EXPECT_EQ(At(image, c.address, c.bytes.size()), c.bytes);
    for (std::size_t a = 0; a < SettingsImage::Size; ++a) {
        // Bytes inside the field were compared just above, gaps included, so only those before and
        // after it are left to check.
        if (a < c.address || a >= c.address + c.bytes.size()) {
            ASSERT_EQ(image.Bytes()[a], 0x5A) << "byte " << a;
        }
    }
}

// Seven slots of five bytes, a length and room for four characters. A short name leaves the rest
// of its slot as it was, and an empty one writes only its zero length. The last name has four
// characters once its escapes are resolved, so it fills its slot.
const Bytes kChannelNames = {3, 0xCF, 0xCE, 0xC2, 0x5A, 4, 0xC2, 0xDB, 0xC4, 0xC2, 0, 0x5A, 0x5A, 0x5A, 0x5A,
                             1, 'A', 0x5A, 0x5A, 0x5A, 2, '1', '2', 0x5A, 0x5A, 0, 0x5A, 0x5A, 0x5A, 0x5A,
                             4, '?', '#', '"', '\\'};

// Whole numbers of four bytes go low byte first: 305419896 is 0x12345678 and lands as 78 56 34 12,
// and -2 lands in two's complement. The switch word yes is stored as 255 and no as 0. In a string
// each escape makes one byte, so the capacity text counts 4 letters, CR, LF, two digits, a space
// and a letter, 10 in all. A matrix is written in three runs of nine bytes, and the nine between
// them belong to the other matrix.
INSTANTIATE_TEST_SUITE_P(
    SettingsText, SettingsTextRoundTrip,
    ::testing::Values(
        RoundTrip{"SettingsAreaHead = -2", A::SettingsAreaHead, {0xFE, 0xFF, 0xFF, 0xFF}},
        RoundTrip{"SettingsAreaHead = 305419896", A::SettingsAreaHead, {0x78, 0x56, 0x34, 0x12}},
        RoundTrip{"SensorAveraging = 200", A::SensorAveraging, {200}},
        RoundTrip{"ChartSelectByte = 0", A::ChartSelectByte, {0}},
        RoundTrip{"BoomTelescopic = yes", A::BoomTelescopic, {255}},
        RoundTrip{"BoomTelescopic = no", A::BoomTelescopic, {0}},
        RoundTrip{"AzimuthFitted = 255", A::AzimuthFitted, {255}},
        RoundTrip{"LoadByPressure = 0", A::LoadByPressure, {0}},
        RoundTrip{"SupplyVolts = 10.05", A::SupplyVolts, R24({10.05L})},
        RoundTrip{"RadiusOffset = -1.5e0", A::RadiusOffset, R24({-1.5L})},
        RoundTrip{"LengthPoints = 10 20.5 30", A::LengthPoints, R24({10, 20.5L, 30})},
        RoundTrip{"RadiusNorms = 0.6 0.125", A::RadiusNorms, R24({0.6L, 0.125L})},
        RoundTrip{"SensorTolerances = 1 2 3 4 5 6 7 8 9 10", A::SensorTolerances, R24({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        // The two matrices interleave by length rows: three offsets, then three sensitivities.
        RoundTrip{"LoadOffsets = 1 2 3  4 5 6  7 8 9", A::LoadOffsetsBase,
                  Cat({R24({1, 2, 3}), Bytes(9, 0x5A), R24({4, 5, 6}), Bytes(9, 0x5A), R24({7, 8, 9})})},
        RoundTrip{"LoadSensitivities = 0.5 0.75 1 0.25 0.3 0.6 0.1 0.2 0.4", A::LoadSensitivitiesBase,
                  Cat({R24({0.5L, 0.75L, 1}), Bytes(9, 0x5A), R24({0.25L, 0.3L, 0.6L}), Bytes(9, 0x5A),
                       R24({0.1L, 0.2L, 0.4L})})},
        RoundTrip{"CapacityText = \"Кран\\r\\n25 т\"", A::CapacityText,
                  {10, 0xCA, 0xF0, 0xE0, 0xED, '\r', '\n', '2', '5', ' ', 0xF2}},
        RoundTrip{R"(OneShotChannelNames = "ПОВ" "ВЫДВ" "" "A" "12" "" "?#\"\\")", A::OneShotChannelNames,
                  kChannelNames}));

// A row is one byte and seven numbers, 1 + 7 * 3 = 22 bytes. Each CapacityTable line fills the
// next row, and the row count becomes 2 though the text never names it.
TEST(SettingsText, CapacityRowsGoInOrderAndSetTheRowCount) {
    SettingsImage image = Marked();
    std::string error;
    ASSERT_TRUE(ParseSettingsText("CapacityTable = 1 15 3 6 12 25 13 5.5\n"
                                  "CapacityTable = 7 20 4 8 16 17 9 4\n",
                                  image, error))
        << error;
    EXPECT_EQ(image.GetByte(A::CapacityRowCount), 2);
    EXPECT_EQ(At(image, A::CapacityRow(0), A::CapacityRowSize), Cat({{1}, R24({15, 3, 6, 12, 25, 13, 5.5L})}));
    EXPECT_EQ(At(image, A::CapacityRow(1), A::CapacityRowSize), Cat({{7}, R24({20, 4, 8, 16, 17, 9, 4})}));
    EXPECT_EQ(image.GetByte(A::CapacityRow(2)), 0x5A);
}

// A # starts a comment only outside quotes, and the spaces around = may be left out.
TEST(SettingsText, CommentsBlankLinesCrLfAndAByteOrderMarkAreAllowed) {
    SettingsImage image = Marked();
    std::string error;
    // A hex escape takes in every hex digit that follows it, so the character right after \xBF
    // must not be one; the # ends it.
    ASSERT_TRUE(ParseSettingsText("\xEF\xBB\xBF# the crane\r\n\r\n   \t\r\n"
                                  "SupplyVolts=10 # V\r\n"
                                  "CapacityText = \"# not a comment\"   # but this is\r\n",
                                  image, error))
        << error;
    EXPECT_EQ(image.GetReal24(A::SupplyVolts), 10);
    EXPECT_EQ(image.GetString(A::CapacityText, A::CapacityTextMax), "# not a comment");
}

// The count may be given as well as the rows if the two agree; the error cases below hold one that
// does not. The last line here also ends without a line break.
TEST(SettingsText, ExplicitRowCountThatAgreesIsAccepted) {
    SettingsImage image = Marked();
    std::string error;
    ASSERT_TRUE(ParseSettingsText("CapacityRowCount = 1\nCapacityTable = 1 15 3 6 12 25 13 5.5", image, error))
        << error;
    EXPECT_EQ(image.GetByte(A::CapacityRowCount), 1);
}

// A text that must be refused, the line the error must name, counted from 1, and a piece of its
// message.
struct BadText {
    const char* text;
    int line;
    const char* says;  // a part of the error
};

void PrintTo(const BadText& c, std::ostream* os) { *os << Plain(c.text); }

class SettingsTextError : public ::testing::TestWithParam<BadText> {};

// The error names the line and the fault, and the image is left as it was.
TEST_P(SettingsTextError, IsRejectedWithItsLineAndLeavesTheImageAlone) {
    const BadText& c = GetParam();
    SettingsImage image = Marked();
    std::string error;
    ASSERT_FALSE(ParseSettingsText(c.text, image, error));
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(image.Bytes(), Marked().Bytes());
}

// The reported line is not always the last one read: a repeated field is reported where it is
// repeated, a wrong row count where the count stands. 1e40 is refused for its range, but 1e99999
// as not a number. String limits count characters, not UTF-8 bytes, so ПОВОРОТ is 7 long, not 14.
// A character outside the code page is an error here, whereas Utf8ToCp1251 turns it into a
// question mark.
INSTANTIATE_TEST_SUITE_P(
    SettingsText, SettingsTextError,
    ::testing::Values(
        BadText{"SupplyVolts = 10\nFoo = 1", 2, "unknown field \"Foo\""},
        BadText{"supplyvolts = 10", 1, "unknown field"},
        BadText{"= 10", 1, "starts with a field name"},
        BadText{"\"SupplyVolts\" = 10", 1, "starts with a field name"},
        BadText{"SupplyVolts 10", 1, "'=' is missing"},
        BadText{"SupplyVolts", 1, "'=' is missing"},
        BadText{"SupplyVolts = 1 = 2", 1, "a second '='"},
        BadText{"SupplyVolts =", 1, "takes one number, not 0"},
        BadText{"LengthPoints = 10 20", 1, "takes 3 numbers, not 2"},
        BadText{"LoadOffsets = 1 2 3 4 5 6 7 8", 1, "takes 9 numbers (3 rows of 3), not 8"},
        BadText{"OneShotChannelNames = \"A\"", 1, "takes 7 strings, not 1"},
        BadText{"CapacityTable = 1 15 3 6 12 25 13", 1, "takes 8 values"},
        BadText{"SupplyVolts = ten", 1, "ten is not a number"},
        BadText{"SupplyVolts = 10V", 1, "10V is not a number"},
        BadText{"SupplyVolts = 0x10", 1, "not a number"},
        BadText{"SupplyVolts = +10", 1, "not a number"},
        BadText{"SupplyVolts = inf", 1, "not a number"},
        BadText{"SupplyVolts = nan", 1, "not a number"},
        BadText{"SupplyVolts = \"10\"", 1, "not a number"},
        BadText{"SupplyVolts = 1e40", 1, "out of range"},
        BadText{"SupplyVolts = -4.3e37", 1, "out of range"},
        BadText{"SupplyVolts = 1e99999", 1, "not a number"},
        BadText{"SensorAveraging = 256", 1, "256 is out of range 0..255"},
        BadText{"SensorAveraging = -1", 1, "out of range 0..255"},
        BadText{"SensorAveraging = 1.5", 1, "not a whole number"},
        BadText{"SensorAveraging = 99999999999999999999", 1, "out of range"},
        BadText{"SettingsAreaHead = 2147483648", 1, "out of range -2147483648..2147483647"},
        BadText{"BoomTelescopic = 1", 1, "not a switch"},
        BadText{"BoomTelescopic = on", 1, "not a switch"},
        BadText{"BoomTelescopic = \"yes\"", 1, "not a switch"},
        BadText{"CapacityText = plain", 1, "not a string in double quotes"},
        BadText{"CapacityText = \"open", 1, "not closed"},
        BadText{"CapacityText = \"ends \\", 1, "ends the line inside a string"},
        BadText{"CapacityText = \"a\\qb\"", 1, "unknown escape \\q"},
        BadText{"CapacityText = \"日本\"", 1, "no byte for"},
        BadText{"CapacityText = \"\xFF\xFE\"", 1, "no byte for"},
        BadText{"OneShotChannelNames = \"ПОВОРОТ\" \"\" \"\" \"\" \"\" \"\" \"\"", 1,
                "is 7 characters long; the field holds 4"},
        BadText{"CapacityTable = 256 15 3 6 12 25 13 5.5", 1, "out of range 0..255"},
        BadText{"CapacityTable = 1 15 3 6 12 25 13 x", 1, "x is not a number"},
        BadText{"SupplyVolts = 10\n# again\nSupplyVolts = 12", 3, "given twice (first on line 1)"},
        BadText{"CapacityRowCount = 3\nCapacityTable = 1 15 3 6 12 25 13 5.5", 1,
                "CapacityRowCount 3 disagrees with the 1 CapacityTable rows"}));

TEST(SettingsText, TableHoldsAtMostItsRoom) {
    std::string text;
    for (int r = 0; r <= A::CapacityRowsMax; ++r) text += "CapacityTable = 1 15 3 6 12 25 13 5.5\n";
    SettingsImage image = Marked();
    std::string error;
    ASSERT_FALSE(ParseSettingsText(text, image, error));
    EXPECT_EQ(error, "line 101: CapacityTable: the table holds at most 100 rows");
}

// Whatever the bytes, the text is read or refused, never more; a refused text
// leaves the image as it was.
TEST(SettingsText, AnyInputIsReadOrRefusedCleanly) {
    // The sample mixes a single number, strings, a matrix and a table row, so the damage below can
    // strike each of these forms.
    const std::string good = "SupplyVolts = 10\nOneShotChannelNames = \"ПОВ\" \"ВЫДВ\" \"\" \"\" \"\" \"\" \"Б\"\n"
                             "LoadOffsets = 1 2 3 4 5 6 7 8 9\nCapacityTable = 1 15 3 6 12 25 13 5.5\n";
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(42);
    std::vector<std::string> inputs;
    // Takes every beginning of the sample, from the empty text to the whole. Some cuts fall inside
    // a quoted string or between the two bytes of a Cyrillic letter.
    for (std::size_t n = 0; n <= good.size(); ++n) inputs.push_back(good.substr(0, n));
    for (int k = 0; k < 2000; ++k) {
        std::string noisy = good;
        // Up to three bytes change: a position can be drawn twice, and the new byte can equal the
        // old one.
        for (int flips = 0; flips < 3; ++flips) noisy[random() % noisy.size()] = static_cast<char>(random());
        inputs.push_back(noisy);
    }
    for (const std::string& input : inputs) {
        SettingsImage image = Marked();
        std::string error;
        // An accepted input is not checked further, because a changed byte can still leave a valid
        // text, such as another digit in a number. Each input gets a fresh image, so nothing
        // carries over from the one before.
        if (!ParseSettingsText(input, image, error)) {
            ASSERT_EQ(error.rfind("line ", 0), 0u) << error;
            ASSERT_EQ(image.Bytes(), Marked().Bytes());
        }
    }
}

}  // namespace
}  // namespace kbln
