// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkFrame.h"

namespace kbln {

std::uint8_t FrameChecksum(const LinkFrame& frame) {
    unsigned sum = 0;
    // The marker at index 9 is part of the sum, so SealFrame must set it before computing the
    // checksum.
    for (std::size_t i = 0; i < 10; ++i) sum += frame[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

void SealFrame(LinkFrame& frame, std::uint8_t marker) {
    frame[9] = marker;
    frame[10] = FrameChecksum(frame);
}

bool IsSealed(const LinkFrame& frame, std::uint8_t marker) {
    return frame[9] == marker && frame[10] == FrameChecksum(frame);
}

LinkFrame BuildRequest(std::uint8_t command, std::uint16_t address, std::uint64_t argument) {
    LinkFrame frame{};
    // Keeps five bits, enough for the command codes 0..19.
    frame[0] = command & 0x1F;
    // Low byte first; argument bits above 48 are dropped.
    for (int i = 0; i < 6; ++i) frame[1 + i] = static_cast<std::uint8_t>(argument >> (8 * i));
    frame[7] = static_cast<std::uint8_t>(address & 0xFF);
    frame[8] = static_cast<std::uint8_t>(address >> 8);
    SealFrame(frame, RequestMarker);
    return frame;
}

// Does not check the marker or checksum; that is IsSealed's part.
Request ParseRequest(const LinkFrame& frame) {
    std::uint64_t argument = 0;
    // Runs from the highest byte down, undoing BuildRequest's order.
    for (int i = 5; i >= 0; --i) argument = (argument << 8) | frame[1 + i];
    return {frame[0], argument, static_cast<std::uint16_t>(frame[7] | (frame[8] << 8))};
}

}  // namespace kbln
