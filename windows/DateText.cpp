// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/DateText.h"

namespace kbln {

// The Russian short date and long time, as the core writes them for logs and
// the command line: an English or a C locale would show "12/22/26 9:13:07 AM"
// or "22 Dec 2026" in a Russian window. The recorder's clock keeps no zone,
// so none is shown.
QString ShortDateLongTime(const DateTime& t) { return QString::fromStdString(FormatDateTime(t)); }

}  // namespace kbln
