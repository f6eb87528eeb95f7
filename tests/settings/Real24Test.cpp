// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Real24.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kbln {
namespace {

// Pins the three-byte number format from both directions, and its limits. The first byte is the
// exponent plus 127, the top bit of the second the sign, and the other 15 bits the fraction after
// an implied 1: -2.5 is -1.25 * 2, stored as 80 A0 00. Each example keeps the decoded value apart
// from the original, as not every number comes back unchanged.
struct Example {
    long double value;
    Real24 bytes;
    long double decoded;
};

// The worked examples of the format: what goes in, what is stored, what comes back.
const Example kExamples[] = {
    {0.0L, {0x00, 0x00, 0x00}, 0.0L},
    {1.0L, {0x7F, 0x00, 0x00}, 1.0L},
    {-0.5L, {0x7E, 0x80, 0x00}, -0.5L},
    {-2.5L, {0x80, 0xA0, 0x00}, -2.5L},
    {100.0L, {0x85, 0x48, 0x00}, 100.0L},
    {0.1L, {0x7B, 0x4C, 0xCC}, 0.09999847412109375L},
    {3.3L, {0x80, 0x53, 0x33}, 3.29998779296875L},
    {9.81L, {0x82, 0x1C, 0xF5}, 9.809814453125L},
    {std::ldexp(1.0L, 126), {0xFD, 0x00, 0x00}, std::ldexp(1.0L, 124)},
    {-std::ldexp(1.0L, -127), {0x00, 0x80, 0x00}, 0.0L},
    {-std::ldexp(1.0L, -128), {0x00, 0x80, 0x00}, 0.0L},
    {std::ldexp(1.0L, -129), {0x00, 0x00, 0x00}, 0.0L},
    {std::ldexp(1.0L, -126), {0x01, 0x00, 0x00}, std::ldexp(1.0L, -126)},
};

TEST(Real24, WorkedExamplesEncodeAndDecode) {
    for (const auto& e : kExamples) {
        SCOPED_TRACE(static_cast<double>(e.value));
        EXPECT_EQ(EncodeReal24(e.value), e.bytes);
        EXPECT_EQ(DecodeReal24(e.bytes), e.decoded);
    }
}

TEST(Real24, ZeroExponentIsZeroWhateverTheRest) {
    EXPECT_EQ(DecodeReal24(0x00, 0x80, 0x00), 0.0L);
    EXPECT_EQ(DecodeReal24(0x00, 0x12, 0x34), 0.0L);
    EXPECT_EQ(DecodeReal24(0x00, 0xFF, 0xFF), 0.0L);
}

TEST(Real24, HighestExponentsReadAQuarterLower) {
    // All ones would be -(2 - 2^-15) * 2^128; a quarter of that is -(2^127 - 2^111).
    EXPECT_EQ(DecodeReal24(0xFF, 0xFF, 0xFF), -(std::ldexp(1.0L, 127) - std::ldexp(1.0L, 111)));
    // Exponent byte FB is 251 - 127 = 124 and still reads at its full value.
    EXPECT_EQ(DecodeReal24(0xFB, 0x7F, 0xFF), std::ldexp(1.0L, 124) * (2 - std::ldexp(1.0L, -15)));
    EXPECT_EQ(DecodeReal24(0xFD, 0x00, 0x00), std::ldexp(1.0L, 124));
}

TEST(Real24, EncodingTruncatesAndSurvivesARoundTrip) {
    const Real24 once = EncodeReal24(0.1L);
    EXPECT_EQ(EncodeReal24(DecodeReal24(once)), once);
    // Truncation: a stored value is never larger in magnitude than the original.
    for (long double x : {0.3L, -7.77L, 12345.678L, 1e-20L, -1e30L}) {
        const long double back = DecodeReal24(EncodeReal24(x));
        EXPECT_LE(std::fabs(back), std::fabs(x));
        // Cutting the fraction to 15 bits loses less than one part in 2^15, which is 32768.
        EXPECT_NEAR(static_cast<double>(back / x), 1.0, 1.0 / 32768);
    }
}

TEST(Real24, RoundingAtTheFortiethBitCarriesIntoTheExponent) {
    // 2 - 2^-40 rounds to 2 at 39 places, so it stores as 2.0 exactly.
    EXPECT_EQ(EncodeReal24(2.0L - std::ldexp(1.0L, -40)), (Real24{0x80, 0x00, 0x00}));
    // Just below the rounding point the mantissa is cut to all ones.
    EXPECT_EQ(EncodeReal24(2.0L - std::ldexp(1.0L, -38)), (Real24{0x7F, 0x7F, 0xFF}));
}

TEST(Real24, TooLargeMagnitudesOverflow) {
    EXPECT_THROW(EncodeReal24(std::ldexp(1.0L, 127)), Real24Overflow);
    EXPECT_THROW(EncodeReal24(-std::ldexp(1.0L, 130)), Real24Overflow);
    EXPECT_THROW(EncodeReal24(INFINITY), Real24Overflow);
    // Just under 2^127 the exponent byte is FD, the same as for 2^126.
    EXPECT_NO_THROW(EncodeReal24(std::ldexp(1.0L, 127) * 0.999L));
}

// No Real24Overflow here, unlike infinity.
TEST(Real24, NotANumberIsStoredAsZero) { EXPECT_EQ(EncodeReal24(NAN), (Real24{0, 0, 0})); }

}  // namespace
}  // namespace kbln
