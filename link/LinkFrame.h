// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 11-byte frame of the recorder's line: command, 48-bit argument, 16-bit
// address, marker and checksum (the sum of the first ten bytes, modulo 256).

#include <array>
#include <cstdint>

namespace kbln {

constexpr std::size_t FrameSize = 11;
constexpr std::uint8_t RequestMarker = 0xAA;
constexpr std::uint8_t ReplyMarker = 0x55;

using LinkFrame = std::array<std::uint8_t, FrameSize>;

std::uint8_t FrameChecksum(const LinkFrame& frame);
// Sets the marker and the checksum of a frame whose first nine bytes are filled.
void SealFrame(LinkFrame& frame, std::uint8_t marker);
bool IsSealed(const LinkFrame& frame, std::uint8_t marker);

LinkFrame BuildRequest(std::uint8_t command, std::uint16_t address, std::uint64_t argument);

// The fields of a request, as the recorder reads them.
struct Request {
    std::uint8_t command;
    std::uint64_t argument;  // 48 bits
    std::uint16_t address;
};
Request ParseRequest(const LinkFrame& frame);

}  // namespace kbln
