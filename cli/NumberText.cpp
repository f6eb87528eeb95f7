// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/NumberText.h"

#include <cmath>
#include <cstdio>

namespace kbln::ctl {

// Writes a computed value as text: infinities and NaN through snprintf, zero of either sign as
// "0", the rest by report::DigitsText.
std::string DecimalText(long double x) {
    if (!std::isfinite(x)) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1Lg", x);
        return text;
    }
    if (x == 0) return "0";
    return report::DigitsText(x, 7);
}

bool HasJsonNumber(long double x) { return std::isfinite(x); }

}  // namespace kbln::ctl
