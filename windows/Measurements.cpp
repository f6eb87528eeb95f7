// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Measurements.h"

namespace kbln {

Measurements& TheMeasurements() {
    static Measurements notice;
    return notice;
}

}  // namespace kbln
