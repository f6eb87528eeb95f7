#include "cli/DumpFile.h"

#include "cli/Console.h"
#include "cli/Messages.h"
#include "settings/FileIo.h"
#include "settings/Layout.h"

namespace kbln::ctl {

using StorageAddr::StorageSize;

bool LoadDump(const std::string& path, Dump& dump) {
    FileError error;
    // One byte more than a dump holds tells a longer file from a complete one.
    const FileStatus status = ReadFilePrefix(path, StorageSize + 1, dump, error);
    if (status == FileStatus::Missing) PrintError("Такого файла нет ! " + path);
    if (status == FileStatus::Failed) PrintError(FileErrorText(error));
    if (status != FileStatus::Ok) return false;
    if (dump.size() == StorageSize) return true;
    PrintError(dump.size() > StorageSize
                   ? Format(Tr("{1} is not a storage dump: a dump has exactly {2} bytes, this file has more"), path,
                            StorageSize)
                   : Format(Tr("{1} is not a storage dump: a dump has exactly {2} bytes, this file has {3}"), path,
                            StorageSize, dump.size()));
    return false;
}

}  // namespace kbln::ctl
