#include "cli/DumpFile.h"

#include "cli/Console.h"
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

}  // namespace kbln::ctl
