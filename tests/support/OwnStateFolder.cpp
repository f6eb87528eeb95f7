// SPDX-License-Identifier: GPL-3.0-or-later
// Every test program keeps the journal of settings writes in a folder of its
// own, never in the user's state folder: the suites run in parallel, and a
// write a test cut off must not be told of to the engineer, or to another test.

#include <cstdlib>

#include "tests/support/TempFolder.h"

namespace kbln::test {
namespace {

struct OwnStateFolder {
    TempFolder folder;
    OwnStateFolder() {
#ifdef _WIN32
        _putenv_s("KBLN04_STATE_DIR", folder.Path().string().c_str());
#else
        ::setenv("KBLN04_STATE_DIR", folder.Path().c_str(), 1);
#endif
    }
};

const OwnStateFolder own;

}  // namespace
}  // namespace kbln::test
