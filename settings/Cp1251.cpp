// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Cp1251.h"

#include <array>
#include <cstdint>

#include "settings/Utf8.h"

namespace kbln {

namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
// 0x98 has no character and is kept as U+0098.
constexpr std::array<char32_t, 64> kHigh{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Total over all 256 bytes: ASCII maps to itself, the top 64 by offset (0xE0 gives 0x0410 + 0x20 =
// U+0430), and the rest through the table.
char32_t CodePoint(std::uint8_t b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    return kHigh[b - 0x80];
}

// The reverse of CodePoint, so a byte survives a trip both ways: U+0401 is found at index 40 and
// gives 0xA8.
char ByteFor(char32_t c) {
    if (c < 0x80) return static_cast<char>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    // U+FFFD from malformed input ends up here too.
    return '?';
}

// Decodes one UTF-8 sequence at `i`, moving past it; malformed input gives U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<std::uint8_t>(s[i++]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead >= 0x80 && extra == 0) return 0xFFFD;
    // The mask keeps the lead byte's payload: five bits for one extra byte, four for two, three
    // for three. D0 96 gives 0x10, then 0x10 << 6 | 0x16 = U+0416.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    while (extra-- > 0) {
        // The byte that breaks the sequence is not consumed, so the next call starts on it: D0 41
        // becomes "?A".
        if (i >= s.size() || (static_cast<std::uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<std::uint8_t>(s[i++]) & 0x3F);
    }
    return c;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes) AppendUtf8(out, CodePoint(static_cast<std::uint8_t>(b)));
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    // The loop header has no increment because NextCodePoint moves i by at least one byte, even on
    // malformed input.
    for (std::size_t i = 0; i < utf8.size();) out += ByteFor(NextCodePoint(utf8, i));
    return out;
}

}  // namespace kbln
