// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AT24WP_Fun.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cmath>
#include <optional>

#include "settings/Cp1251.h"
#include "settings/Layout.h"

namespace kbln {
namespace {

// Each test works on the image that Settings() returns, so SetUp resets it first and no test sees
// what another wrote. The reference is bound while the fixture is constructed, before SetUp runs,
// so ResetSettings has to clear that same object in place for the tests to see the reset.
class SettingsImageTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    SettingsImage& image = Settings();
};

TEST_F(SettingsImageTest, StartsZeroAndClean) {
    EXPECT_FALSE(image.SettingsModified);
    EXPECT_FALSE(image.SettingsPending);
    for (auto b : image.Bytes()) ASSERT_EQ(b, 0);
}

// The flags are cleared before each put, so no put can pass on what the one before it raised.
TEST_F(SettingsImageTest, EveryPutSetsBothFlags) {
    const std::function<void()> puts[] = {
        [&] { image.PutByte(2939, 0); },  // the same value as before still counts
        [&] { image.PutReal24(2894, 10.0L); },
        [&] { image.PutString(3033, "ПУСК", 4); },
    };
    for (const auto& put : puts) {
        image.SettingsModified = image.SettingsPending = false;
        put();
        EXPECT_TRUE(image.SettingsModified);
        EXPECT_TRUE(image.SettingsPending);
    }
}

// 9.81 is 1.22625 * 2^3. The first byte is 127 + 3 = 130 = 0x82, and the fraction 0.22625 * 32768
// = 7413.76 is cut, not rounded, to 7413 = 0x1CF5. Reading back gives (1 + 7413 / 32768) * 8 =
// 9.809814453125, so the comparison can be exact.
TEST_F(SettingsImageTest, Real24StoresExponentFirst) {
    image.PutReal24(SettingsAddr::SupplyVolts, 9.81L);
    EXPECT_EQ(image.GetByte(2894), 0x82);
    EXPECT_EQ(image.GetByte(2895), 0x1C);
    EXPECT_EQ(image.GetByte(2896), 0xF5);
    EXPECT_EQ(image.GetReal24(2894), 9.809814453125L);
    image.PutReal24(4943, 1.0L);  // the last whole number in the image
    EXPECT_EQ(image.GetReal24(4943), 1.0L);
}

// A string is a length byte followed by its characters, so with a limit of 31 it takes bytes 100
// to 131, and byte 132 already belongs to whatever comes next.
TEST_F(SettingsImageTest, StringsKeepTheBytesBehindThem) {
    auto& bytes = image.Bytes();
    bytes[100 + 32] = 0x42;
    image.PutString(100, std::string(40, 'q'), 31);
    EXPECT_EQ(bytes[100], 31);
    EXPECT_EQ(bytes[100 + 31], 'q');
    EXPECT_EQ(bytes[100 + 32], 0x42);
    EXPECT_EQ(image.GetString(100, 31), std::string(31, 'q'));
    // A stored length above the caller's limit reads as an empty string, not as one cut to the
    // limit.
    bytes[100] = 32;
    EXPECT_EQ(image.GetString(100, 31), "");
    bytes[100] = 0;
    EXPECT_EQ(image.GetString(100, 31), "");
    image.PutString(100, "ab", 31);  // shorter: the old tail stays
    EXPECT_EQ(bytes[103], 'q');
    EXPECT_EQ(image.GetString(100, 31), "ab");
}

// The last valid address is 4945. A three-byte number at 4944 would reach 4946, and the string at
// 4940 would put its eighth character at 4948, so the whole value has to fit, not just its first
// byte.
TEST_F(SettingsImageTest, AccessOutsideTheImageIsARangeError) {
    EXPECT_THROW(image.GetByte(4946), std::out_of_range);
    EXPECT_THROW(image.GetReal24(4944), std::out_of_range);
    EXPECT_THROW(image.PutReal24(4944, 1.0L), std::out_of_range);
    EXPECT_THROW(image.PutString(4940, "abcdefgh", 31), std::out_of_range);
    EXPECT_NO_THROW(image.GetByte(4945));
}

TEST_F(SettingsImageTest, AnErasedImageReadsAsBlank) {
    image.Bytes().fill(0xFF);
    const long double erased = -(std::ldexp(1.0L, 127) - std::ldexp(1.0L, 111));
    EXPECT_EQ(image.GetReal24(SettingsAddr::LengthPoints), erased);
    EXPECT_EQ(image.GetReal24(SettingsAddr::LoadSensitivities(2, 2)), erased);
    EXPECT_EQ(image.GetByte(SettingsAddr::BoomTelescopic), 255);
    // The length byte is 255 here, above the limit of either field, so both read as empty.
    EXPECT_EQ(image.GetString(SettingsAddr::ChannelName(6), SettingsAddr::ChannelNameMax), "");
    EXPECT_EQ(image.GetString(SettingsAddr::CapacityText, SettingsAddr::CapacityTextMax), "");
}

// A length row takes 18 bytes, nine of offsets and then nine of sensitivities. Element (2, 2) thus
// lies 2 * 18 + 2 * 3 = 42 bytes past the start of its matrix, at 4435 and 4444.
TEST(SettingsLayout, InterleavedMatricesAndRows) {
    EXPECT_EQ(SettingsAddr::LoadOffsets(0, 0), 4393);
    EXPECT_EQ(SettingsAddr::LoadSensitivities(0, 0), 4402);
    EXPECT_EQ(SettingsAddr::LoadOffsets(2, 2), 4393 + 36 + 6);
    EXPECT_EQ(SettingsAddr::LoadSensitivities(2, 2), 4444);
    EXPECT_EQ(SettingsAddr::CapacityRow(99) + SettingsAddr::CapacityRowSize, 2894);
    EXPECT_EQ(SettingsAddr::ChannelName(6), 3063);
    EXPECT_EQ(SettingsAddr::ToleranceMax(SettingsAddr::ToleranceChannel::RodPressure), 2924);
    EXPECT_EQ(StorageAddr::HistogramStamp(1), 958);
    EXPECT_EQ(StorageAddr::LogRecord(1983) + 32, 65536);
}

TEST(Cp1251, RussianTextBothWays) {
    const std::string utf8 = "Юстировка КБ-ЛН 04: ёЁ №5 «ок»";
    const std::string bytes = Utf8ToCp1251(utf8);
    EXPECT_EQ(bytes.size(), 30u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xDE);  // Ю
    EXPECT_EQ(Cp1251ToUtf8(bytes), utf8);
    // One question mark replaces the whole three-byte character, the other the single broken byte.
    EXPECT_EQ(Utf8ToCp1251("漢\xFF"), "??");  // no byte for it, and broken input
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

// One byte through the C library's own Windows-1251 table; nullopt for a byte
// that has no character there.
std::optional<std::string> ThroughIconv(iconv_t toUtf8, unsigned char byte) {
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    if (::iconv(toUtf8, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    // iconv lowers outLeft by what it wrote, so the difference is the length of the UTF-8
    // sequence.
    return std::string(out, sizeof out - outLeft);
}

TEST(Cp1251, EveryUpperByteAgreesWithTheCLibrarysTable) {
    const iconv_t toUtf8 = ::iconv_open("UTF-8", "CP1251");
    ASSERT_NE(toUtf8, reinterpret_cast<iconv_t>(-1)) << "the C library has no CP1251";
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never end the
    // loop.
    for (int b = 0x80; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        const auto expected = ThroughIconv(toUtf8, static_cast<unsigned char>(b));
        if (!expected) {
            // The one byte without a character travels as the control code of its own number.
            EXPECT_EQ(b, 0x98);
            EXPECT_EQ(Cp1251ToUtf8(byte), "\xC2\x98");
            continue;
        }
        EXPECT_EQ(Cp1251ToUtf8(byte), *expected);
        EXPECT_EQ(Utf8ToCp1251(*expected), byte);
    }
    ::iconv_close(toUtf8);
}

}  // namespace
}  // namespace kbln
