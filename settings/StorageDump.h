// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storage readout: copies of names, counters and a time stamp into the
// storage, the whole 64 KiB storage into a dump file (.nkp), then the resets
// of the counters that cover the time since the previous readout.

#include <string>

#include "settings/FileIo.h"
#include "settings/TransferUi.h"

namespace kbln {

struct ReadoutOutcome {
    enum class Kind { Done, ReadFailed, FileFailed, Stopped } kind = Kind::Done;
    int failedAddress = -1;  // the storage address whose read failed
    bool keptPartial = false;  // that failure left the bytes read before it under the file's name
    FileError fileError;     // why the file failed
    bool ended = true;       // the recorder took the readout's end
};

// Reads the recorder's storage into `path` (the name taken as it is). A read
// that fails part-way leaves the bytes read so far in the file, unless a file
// of that name was there before: that one is kept whole. A readout stopped by
// the user interface writes no file. Every readout begun is also ended.
ReadoutOutcome ReadStorageToFile(const std::string& path, const TransferUi& ui,
                                 Replacing replacing = Replacing::Afresh);

inline std::string WithNkpExtension(const std::string& name) { return WithExtension(name, ".nkp"); }

}  // namespace kbln
