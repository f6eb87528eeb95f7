// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Sha256.h"

#include <array>
#include <bit>
#include <cstdio>
#include <vector>

namespace kbln::report {

namespace {

// Computes a SHA-256 digest in one call and returns it as hexadecimal text. Sha256Hex feeds the
// input's whole 64-byte blocks to Compress straight from the caller's memory, then the padded rest
// from a copy of its own. The State carries the result from block to block, so the blocks must go
// in order.
constexpr std::array<std::uint32_t, 64> kRound{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

using State = std::array<std::uint32_t, 8>;

void Compress(State& h, const std::uint8_t* block) {
    std::array<std::uint32_t, 64> w;
    // Joined high byte first, whatever the machine's own order. The widening comes before the
    // shift: a byte of 0x80 or more moved by 24 does not fit an int.
    for (int t = 0; t < 16; ++t)
        w[t] = std::uint32_t{block[4 * t]} << 24 | std::uint32_t{block[4 * t + 1]} << 16 |
               std::uint32_t{block[4 * t + 2]} << 8 | block[4 * t + 3];
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    State v = h;
    for (int t = 0; t < 64; ++t) {
        // Copies, not references, because v is assigned from these names below.
        const auto [a, b, c, d, e, f, g, hh] = v;
        const std::uint32_t t1 = hh + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                                 kRound[t] + w[t];
        const std::uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        v = {t1 + t2, a, b, c, d + t1, e, f, g};
    }
    // Added to the state the block began with, wrapping modulo 2^32; the next block starts from
    // this sum.
    for (int k = 0; k < 8; ++k) h[k] += v[k];
}

}  // namespace

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
    State h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64) Compress(h, bytes.data() + at);
    // The rest, a one bit, zeros and the length in bits: one block or two.
    std::vector<std::uint8_t> tail(bytes.begin() + whole, bytes.end());
    tail.push_back(0x80);
    // A rest of 55 bytes is 56 with the 0x80 and leaves just the eight bytes for the length; a
    // rest of 56 needs a second block.
    tail.resize(tail.size() <= 56 ? 64 : 128, 0);
    const std::uint64_t bits = std::uint64_t{bytes.size()} * 8;
    // High byte first, so the lowest ends the block: 3 bytes are 24 bits, and the last byte is
    // 0x18.
    for (int k = 0; k < 8; ++k) tail[tail.size() - 1 - k] = static_cast<std::uint8_t>(bits >> 8 * k);
    for (std::size_t at = 0; at < tail.size(); at += 64) Compress(h, tail.data() + at);
    std::string hex;
    for (const std::uint32_t word : h) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", word);
        hex += digits;
    }
    return hex;
}

}  // namespace kbln::report
