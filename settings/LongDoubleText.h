// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// std::from_chars for long double with the same result on every system.
// mingw-w64's libstdc++ 12 reads a long double at double precision ("0.1"
// becomes the double nearest 0.1), so on Windows a decimal number goes through
// mingw's own strtold, which reads the full 64-bit mantissa as glibc does.

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

namespace kbln {

#if defined(__MINGW32__)
namespace long_double_text {

inline const char* SkipDigits(const char* p, const char* last, bool& any) {
    for (; p != last && *p >= '0' && *p <= '9'; ++p) any = true;
    return p;
}

// The end of the decimal number from_chars reads at first: an optional minus,
// digits with at most one point, an optional exponent; first when there is none.
inline const char* DecimalEnd(const char* first, const char* last) {
    const char* p = first != last && *first == '-' ? first + 1 : first;
    bool anyDigit = false;
    p = SkipDigits(p, last, anyDigit);
    if (p != last && *p == '.') p = SkipDigits(p + 1, last, anyDigit);
    if (!anyDigit) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        bool exponentDigit = false;
        q = SkipDigits(q, last, exponentDigit);
        if (exponentDigit) p = q;
    }
    return p;
}

}  // namespace long_double_text
#endif

// As std::from_chars in its general format: an out-of-range number leaves
// value as it was and reports result_out_of_range.
inline std::from_chars_result LongDoubleFromChars(const char* first, const char* last, long double& value) {
#if defined(__MINGW32__)
    const char* end = long_double_text::DecimalEnd(first, last);
    // "inf", "nan" and texts that are no number: the precision does not matter.
    if (end == first) return std::from_chars(first, last, value);
    // strtold takes the point of the C library's locale.
    std::string text;
    for (const char* p = first; p != end; ++p) {
        if (*p == '.')
            text += std::localeconv()->decimal_point;
        else
            text += *p;
    }
    errno = 0;
    char* stop = nullptr;
    const long double read = std::strtold(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc{}};
#else
    return std::from_chars(first, last, value);
#endif
}

}  // namespace kbln
