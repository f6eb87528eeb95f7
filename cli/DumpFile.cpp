#include "cli/DumpFile.h"

#include <algorithm>

#include "cli/Console.h"
#include "settings/Cp1251.h"
#include "settings/FileIo.h"
#include "settings/Layout.h"

namespace kbln::ctl {

using StorageAddr::StorageSize;

bool LoadDump(const std::string& path, Dump& dump) {
    std::string error;
    // One byte more than a dump holds tells a longer file from a complete one.
    const FileStatus status = ReadFilePrefix(path, StorageSize + 1, dump, error);
    if (status == FileStatus::Missing) PrintError("Такого файла нет ! " + path);
    if (status == FileStatus::Failed) PrintError(error);
    if (status != FileStatus::Ok) return false;
    if (dump.size() == StorageSize) return true;
    const std::string length = dump.size() > StorageSize ? "more" : std::to_string(dump.size());
    PrintError(path + " is not a storage dump: a dump has exactly " + std::to_string(StorageSize) +
               " bytes, this file has " + length);
    return false;
}

bool IsErased(const Dump& d, std::size_t at, std::size_t size) {
    const auto from = d.begin() + static_cast<std::ptrdiff_t>(at);
    return std::all_of(from, from + static_cast<std::ptrdiff_t>(size), [](std::uint8_t b) { return b == 0xFF; });
}

std::uint32_t Dword(const Dump& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

std::string DumpString(const Dump& d, std::size_t at, std::size_t limit) {
    const std::size_t length = d[at];
    if (length == 0 || length > limit) return {};
    const auto from = d.begin() + static_cast<std::ptrdiff_t>(at + 1);
    return Cp1251ToUtf8(std::string(from, from + static_cast<std::ptrdiff_t>(length)));
}

}  // namespace kbln::ctl
