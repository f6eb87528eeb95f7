// SPDX-License-Identifier: GPL-3.0-or-later
// Every test program keeps the journal of settings writes and the crane's
// archive in folders of its own, never in the user's state folder or
// documents: the suites run in parallel, and a write a test cut off must not
// be told of to the engineer, or to another test.

#include <cstdlib>
#include <string>

#include "tests/support/TempFolder.h"

namespace kbln::test {
namespace {

void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

struct OwnFolders {
    TempFolder state, archive;
    OwnFolders() {
        SetEnvironment("KBLN04_STATE_DIR", state.Path().string());
        SetEnvironment("KBLN04_ARCHIVE_DIR", archive.Path().string());
    }
};

const OwnFolders own;

}  // namespace
}  // namespace kbln::test
