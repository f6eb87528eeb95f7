// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/FormatValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "settings/LongDoubleText.h"

namespace kbln {
namespace {

// Converts between long double values and the texts of value fields, in both directions. For
// output, the picture format is split into its parts, the magnitude is turned into a string of
// decimal digits, and rounding, padding and dropping of zeros are then done on that string, with
// the sign carried separately. For input, the number's characters are collected from the text,
// split and checked, and only then converted. No state is kept between calls, but the split parts
// are views into the text they came from, which has to outlive them.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPlaceholder(char c) { return c == '0' || c == '#'; }

// The parts of a picture format around its run of digit placeholders.
struct Picture {
    std::string_view prefix;
    std::string_view suffix;
    std::size_t zerosBeforePoint = 0;
    bool hasPoint = false;
    std::size_t requiredDecimals = 0;  // "0" after the point
    std::size_t optionalDecimals = 0;  // "#" after the point
};

// For "#####0.00 V" this gives an empty prefix, one zero before the point, two required decimals
// and the suffix " V". Prefix and suffix are views into the format, so a Picture must not outlive
// it.
Picture ParsePicture(std::string_view format) {
    Picture picture;
    std::size_t start = 0;
    while (start < format.size() && !IsPlaceholder(format[start])) ++start;
    if (start == format.size()) {
        // No placeholder: the whole format is prefix and the number follows it.
        picture.prefix = format;
        return picture;
    }
    // The scan stopped at the first zero behind the point. Stepping back keeps the point out of
    // the prefix; the integer loop below then finds nothing, so 0.5 shows as ".50".
    if (start > 0 && format[start - 1] == '.') --start;  // a picture such as ".00"
    picture.prefix = format.substr(0, start);
    std::size_t i = start;
    for (; i < format.size() && IsPlaceholder(format[i]); ++i)
        if (format[i] == '0') ++picture.zerosBeforePoint;
    if (i < format.size() && format[i] == '.') {
        picture.hasPoint = true;
        // Only the counts are kept, not the order: "0.0#" and "0.#0" give the same picture.
        for (++i; i < format.size() && IsPlaceholder(format[i]); ++i)
            ++(format[i] == '0' ? picture.requiredDecimals : picture.optionalDecimals);
    }
    picture.suffix = format.substr(i);
    return picture;
}

// A finite magnitude as significant decimal digits: value = digits × 10^exponent.
struct Decimal {
    std::string digits;
    long long exponent = 0;
};

// Takes as many significant digits as long double holds reliably, so that a
// number read from decimal text is rounded as that text, not as its binary
// neighbour (2.675 gives 2.68 at two decimals).
std::optional<Decimal> SignificantDigits(long double magnitude) {
    constexpr int kDigits = std::numeric_limits<long double>::digits10;
    char buffer[64];
    // "%Le" puts one digit before the point, so a precision of kDigits - 1 yields kDigits digits
    // in all.
    const int length = std::snprintf(buffer, sizeof buffer, "%.*Le", kDigits - 1, magnitude);
    if (length <= 0 || length >= static_cast<int>(sizeof buffer)) return std::nullopt;
    const std::string_view text(buffer, static_cast<std::size_t>(length));
    const std::size_t mark = text.find('e');
    // Anything but "d.ddde±x" is a value that printf does not take for a number.
    if (mark == std::string_view::npos || !IsDigit(text[0])) return std::nullopt;
    Decimal decimal;
    // Taking digits only skips the decimal separator, whatever character the locale makes it.
    for (char c : text.substr(0, mark))
        if (IsDigit(c)) decimal.digits += c;
    int exponent = 0;
    const std::string_view power = text.substr(mark + 1);
    // from_chars accepts a leading minus but not a plus, which printf writes for exponents from
    // zero up.
    const char* first = power.data() + (power.starts_with('+') ? 1 : 0);
    if (std::from_chars(first, power.data() + power.size(), exponent).ec != std::errc{}) return std::nullopt;
    // Moves the point behind the last digit: with 18 digits, 2.675 is printed with exponent 0 and
    // is kept as 267500000000000000 with exponent -17.
    decimal.exponent = exponent - static_cast<long long>(decimal.digits.size()) + 1;
    return decimal;
}

// Adds one with carry: "267" becomes "268" and "99" becomes "100". An empty string becomes "1",
// which ScaledDigits needs when it rounds 0.7 to no decimals.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The digits of the magnitude × 10^decimals rounded half away from zero,
// without leading zeros: empty for zero.
std::string ScaledDigits(const Decimal& decimal, std::size_t decimals) {
    // For 2.675 at two decimals and 18 digits the shift is -17 + 2 = -15, so 3 digits are kept.
    // The first one dropped is a 5, and "267" goes up to "268".
    const long long shift = decimal.exponent + static_cast<long long>(decimals);
    std::string scaled;
    if (shift >= 0) {
        scaled = decimal.digits + std::string(static_cast<std::size_t>(shift), '0');
    } else {
        const long long kept = static_cast<long long>(decimal.digits.size()) + shift;
        // The value is below a tenth of the last place shown and rounds to zero. With kept equal
        // to 0 the first digit still decides, so that case has to go on.
        if (kept < 0) return {};
        scaled = decimal.digits.substr(0, static_cast<std::size_t>(kept));
        if (decimal.digits[static_cast<std::size_t>(kept)] >= '5') IncrementDigits(scaled);
    }
    // For a string of zeros the search returns npos; the min turns that into the whole length and
    // leaves the string empty.
    scaled.erase(0, std::min(scaled.find_first_not_of('0'), scaled.size()));
    return scaled;
}

std::string FormatFinite(const Picture& picture, const Decimal& decimal, bool negative) {
    const std::size_t decimals = picture.requiredDecimals + picture.optionalDecimals;
    const std::string scaled = ScaledDigits(decimal, decimals);
    // With two decimals, 0.05 arrives as "5": there is no integer part, and the fraction is padded
    // below to "05". The fraction is never longer than the decimals, so that subtraction cannot
    // wrap.
    const std::size_t integerLength = scaled.size() > decimals ? scaled.size() - decimals : 0;
    std::string integer = scaled.substr(0, integerLength);
    if (integer.size() < picture.zerosBeforePoint)
        integer.insert(0, picture.zerosBeforePoint - integer.size(), '0');
    std::string fraction = scaled.substr(integerLength);
    fraction.insert(0, decimals - fraction.size(), '0');
    while (fraction.size() > picture.requiredDecimals && fraction.back() == '0') fraction.pop_back();

    // A value that rounds to zero loses its sign: -0.001 at two decimals is "0.00".
    std::string text = negative && !scaled.empty() ? "-" : "";
    text.append(picture.prefix).append(integer);
    // With "0.##" the number 3 shows as "3", without a point. A picture such as "0." has no
    // optional decimals and keeps its point.
    const bool allOptionalDropped = picture.optionalDecimals > 0 && fraction.empty();
    if (picture.hasPoint && !allOptionalDropped) text.append(".").append(fraction);
    return text.append(picture.suffix);
}

std::string FormatNonNumber(const Picture& picture, std::string_view word, bool negative) {
    std::string text = negative ? "-" : "";
    return text.append(picture.prefix).append(word).append(picture.suffix);
}

bool StartsNumber(char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.'; }
bool BelongsToNumber(char c) { return IsDigit(c) || c == '.' || c == 'e' || c == 'E'; }

// From "1,250.5 V" this collects "1250.5": the comma is skipped and the space ends the number. A
// text with nothing to start a number gives an empty string, which SplitNumberText refuses.
std::string CollectNumberText(std::string_view text) {
    const auto start = std::find_if(text.begin(), text.end(), StartsNumber);
    if (start == text.end()) return {};
    std::string number(1, *start);
    for (auto it = start + 1; it != text.end() && *it != ' '; ++it)
        if (BelongsToNumber(*it)) number += *it;
    return number;
}

struct NumberText {
    bool negative = false;
    std::string_view mantissa;  // digits with at most one point
    std::string_view exponent;  // digits, empty without an exponent mark
};

std::optional<NumberText> SplitNumberText(std::string_view text) {
    NumberText number;
    if (text.starts_with('+') || text.starts_with('-')) {
        number.negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t mark = text.find_first_of("eE");
    number.mantissa = text.substr(0, mark);
    if (mark != std::string_view::npos) {
        number.exponent = text.substr(mark + 1);
        // A second exponent mark ends up in this part and fails the digit check, so "1e2e3" is
        // refused.
        if (number.exponent.empty() || !std::all_of(number.exponent.begin(), number.exponent.end(), IsDigit))
            return std::nullopt;
    }
    const auto points = std::count(number.mantissa.begin(), number.mantissa.end(), '.');
    const bool digitsAndPoint = std::all_of(number.mantissa.begin(), number.mantissa.end(),
                                            [](char c) { return IsDigit(c) || c == '.'; });
    if (number.mantissa.empty() || points > 1 || !digitsAndPoint) return std::nullopt;
    return number;
}

// Whether a number too large or too small for long double is above 1 in
// magnitude: its first significant digit's power of ten plus the exponent.
bool IsAboveOne(const NumberText& number) {
    const std::string_view mantissa = number.mantissa;
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return false;
    const long long order = first < point ? static_cast<long long>(point - first) - 1
                                          : -static_cast<long long>(first - point);
    constexpr long long kLimit = 1'000'000'000;  // far beyond any long double
    long long exponent = 0;
    // Limiting at each digit keeps the product within long long however many digits were typed.
    for (char c : number.exponent) exponent = std::min(kLimit, exponent * 10 + (c - '0'));
    return order + exponent > 0;
}

long double ConvertNumberText(const NumberText& number) {
    const bool anyDigit = std::any_of(number.mantissa.begin(), number.mantissa.end(), IsDigit);
    if (!anyDigit) return 0.0L;  // a lone point
    // The text is rebuilt without its sign, which ParseValueText applies at the end.
    std::string text(number.mantissa);
    if (!number.exponent.empty()) text.append("e").append(number.exponent);
    long double value = 0.0L;
    const auto result = LongDoubleFromChars(text.data(), text.data() + text.size(), value);
    // The error code is the same for too large and too small, so the text itself has to tell which
    // it was.
    if (result.ec == std::errc::result_out_of_range)
        value = IsAboveOne(number) ? std::numeric_limits<long double>::infinity() : 0.0L;
    return value;
}

}  // namespace

std::string FormatValue(std::string_view format, long double x) {
    const Picture picture = ParsePicture(format);
    // The sign is split off first, so rounding works on magnitudes and -2.675 gives -2.68 just as
    // 2.675 gives 2.68.
    const bool negative = std::signbit(x);
    if (std::isinf(x)) return FormatNonNumber(picture, "INF", negative);
    const auto decimal = std::isnan(x) ? std::nullopt : SignificantDigits(std::fabs(x));
    if (!decimal) return FormatNonNumber(picture, "NAN", false);
    return FormatFinite(picture, *decimal, negative);
}

long double FormatResolution(std::string_view format) {
    const Picture picture = ParsePicture(format);
    return std::pow(10.0L, -static_cast<long double>(picture.requiredDecimals + picture.optionalDecimals));
}

std::optional<long double> ParseValueText(std::string_view text) {
    // Has to stay a named variable: the parts in `number` are views into it until the conversion
    // is done.
    const std::string collected = CollectNumberText(text);
    const auto number = SplitNumberText(collected);
    if (!number) return std::nullopt;
    const long double value = ConvertNumberText(*number);
    return number->negative ? -value : value;
}

}  // namespace kbln
