// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A storage dump (.nkp) in memory, with an eye on storage never written: the
// whole storage as the recorder's storage readout gives it.

#include <cstdint>
#include <string>
#include <vector>

namespace kbln::report {

using Dump = std::vector<std::uint8_t>;

// Storage the recorder has never written reads all ones: a new recorder's
// counters hold no count yet, and its numbers no value.
bool IsErased(const Dump& dump, std::size_t at, std::size_t size);
std::uint32_t Dword(const Dump& dump, std::size_t at);
// A string of the storage as the service information window reads it: its
// length, then that many bytes of code page 1251, here in UTF-8; empty for a
// length of 0 or above `limit`.
std::string DumpString(const Dump& dump, std::size_t at, std::size_t limit);

}  // namespace kbln::report
