// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "settings/Real24.h"

namespace kbln::report {

namespace {

constexpr int kMostDigits = 12;  // far more than the 16 bits of a Real24 mantissa need

bool SameReal24(long double a, long double b) {
    try {
        return EncodeReal24(a) == EncodeReal24(b);
    } catch (const Real24Overflow&) {
        return false;  // a rounded text beyond the format's range is not the value
    }
}

std::string Printf(const char* format, int digits, long double x) {
    char text[64];
    std::snprintf(text, sizeof text, format, digits, x);
    return text;
}

void DropTrailingZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

// The nearest text of `digits` significant digits at or beyond |x|, with the
// sign of x: the recorder's number format cuts the digits it cannot hold, so
// only a text on the far side of the value stores as the value.
std::string AwayFromZero(long double x, int digits) {
    const long double magnitude = std::fabs(x);
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    const long double unit = std::pow(10.0L, exponent - (digits - 1));
    const long double up = std::ceil(magnitude / unit) * unit;
    return DigitsText(std::signbit(x) ? -up : up, digits);
}

}  // namespace

std::string DigitsText(long double x, int digits) {
    const std::string scientific = Printf("%.*Le", digits - 1, x);
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    if (exponent < -5 || exponent >= 16) return scientific;
    std::string fixed = Printf("%.*Lf", digits - 1 - exponent > 0 ? digits - 1 - exponent : 0, x);
    DropTrailingZeros(fixed);
    return fixed;
}

std::string Real24Text(long double x) {
    if (!std::isfinite(x)) return Printf("%.*Lg", 1, x);
    if (x == 0) return "0";
    for (int digits = 1; digits < kMostDigits; ++digits) {
        std::string text = AwayFromZero(x, digits);
        if (SameReal24(std::strtold(text.c_str(), nullptr), x)) return text;
    }
    return DigitsText(x, kMostDigits);
}

std::string HexByte(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string FixedText(double x, int decimals) {
    char text[400];  // DBL_MAX has 309 digits before the point
    const auto [end, failed] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
    return failed == std::errc() ? std::string(text, end) : DigitsText(x, 17);
}

std::string FixedWithComma(double x, int decimals) { return WithDecimalComma(FixedText(x, decimals)); }

std::string WithDecimalComma(std::string text) {
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '.' && digit(i - 1) && digit(i + 1)) text[i] = ',';
    return text;
}

}  // namespace kbln::report
