// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 (FIPS 180-4): the protocol names the settings it certifies by the
// digest of their file, which anyone can recompute with sha256sum.

#include <cstdint>
#include <span>
#include <string>

namespace kbln::report {

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace kbln::report
