// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CraneChanges.h"

namespace kbln {

CraneChanges& TheCraneChanges() {
    static CraneChanges notice;
    return notice;
}

}  // namespace kbln
