// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DumpFile.h"

#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/StandardStreams.h"
#include "settings/Layout.h"

namespace kbln::ctl {

using StorageAddr::StorageSize;

bool LoadDump(const std::string& path, Dump& dump) {
    // One byte more than a dump holds tells a longer file from a complete one.
    if (!ReadInput(path, StorageSize + 1, dump)) return false;
    if (dump.size() == StorageSize) return true;
    PrintError(dump.size() > StorageSize
                   ? Format(Tr("{1} is not a storage dump: a dump has exactly {2} bytes, this file has more"), path,
                            StorageSize)
                   : Format(Tr("{1} is not a storage dump: a dump has exactly {2} bytes, this file has {3}"), path,
                            StorageSize, dump.size()));
    return false;
}

}  // namespace kbln::ctl
