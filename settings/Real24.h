// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's three-byte floating-point number: a biased exponent byte,
// then the sign bit with the high 7 fraction bits, then the low 8 fraction bits.

#include <array>
#include <cstdint>
#include <stdexcept>

namespace kbln {

using Real24 = std::array<std::uint8_t, 3>;

// Thrown for magnitudes of 2^127 and above, which the format cannot hold.
struct Real24Overflow : std::overflow_error {
    Real24Overflow() : std::overflow_error("Real24 overflow") {}
};

Real24 EncodeReal24(long double x);
long double DecodeReal24(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2);
inline long double DecodeReal24(const Real24& r) { return DecodeReal24(r[0], r[1], r[2]); }

}  // namespace kbln
