#pragma once
// Storage dumps (.nkp) as the commands read them: the whole storage or
// nothing, and its double words with an eye on storage never written.

#include <cstdint>
#include <string>
#include <vector>

namespace kbln::ctl {

using Dump = std::vector<std::uint8_t>;

// Reads a dump of exactly the storage's size; says on stderr why a file is not one.
bool LoadDump(const std::string& path, Dump& dump);

// Storage the recorder has never written reads all ones: a new recorder's
// counters hold no count yet, and its numbers no value.
bool IsErased(const Dump& dump, std::size_t at, std::size_t size);
std::uint32_t Dword(const Dump& dump, std::size_t at);
// A string of the storage as the service information window reads it: its
// length, then that many bytes of code page 1251, here in UTF-8; empty for a
// length of 0 or above `limit`.
std::string DumpString(const Dump& dump, std::size_t at, std::size_t limit);

}  // namespace kbln::ctl
