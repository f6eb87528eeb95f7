// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Real24.h"

#include <cmath>

namespace kbln {

long double DecodeReal24(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    if (b0 == 0) return 0.0L;
    const int fraction = (b1 & 0x7F) * 256 + b2;
    const long double mantissa = 1.0L + fraction / 32768.0L;
    // The four highest exponents are read a quarter lower: the recorder's own quirk.
    const int exponent = b0 <= 251 ? b0 - 127 : b0 - 129;
    const long double magnitude = std::ldexp(mantissa, exponent);
    return (b1 & 0x80) ? -magnitude : magnitude;
}

Real24 EncodeReal24(long double x) {
    // A NaN (a calibration that divided by zero) is stored as 0 rather than
    // taking the program down; 0 is also what the recorder reads as "unset".
    if (x == 0.0L || std::isnan(x)) return {0, 0, 0};
    const bool negative = std::signbit(x);
    if (std::isinf(x)) throw Real24Overflow();
    int e = 0;
    long double f = std::frexp(std::fabs(x), &e);  // f in [0.5, 1)
    f *= 2.0L;
    e -= 1;  // now 1 <= f < 2
    // Round to 39 binary places, a half away from zero; carry into the exponent.
    const long double scale = std::ldexp(1.0L, 39);
    long double scaled = std::floor(f * scale + 0.5L);
    if (scaled >= 2.0L * scale) {
        scaled /= 2.0L;
        e += 1;
    }
    if (e < -128) return {0, 0, 0};
    if (e <= -127) return {0, static_cast<std::uint8_t>(negative ? 0x80 : 0x00), 0};
    if (e >= 127) throw Real24Overflow();
    // Keep the first 15 fraction places of the rounded mantissa, cutting the rest.
    const auto bits = static_cast<std::uint64_t>(scaled);  // 40 significant bits
    const auto fraction = static_cast<unsigned>((bits >> 24) & 0x7FFF);
    return {static_cast<std::uint8_t>(e + 127),
            static_cast<std::uint8_t>((fraction >> 8) | (negative ? 0x80 : 0)),
            static_cast<std::uint8_t>(fraction & 0xFF)};
}

}  // namespace kbln
