// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recorder date and time as the Russian program shows it, whatever the
// system's locale: dd.MM.yyyy HH:mm:ss.

#include <QString>

#include "link/ClockRecord.h"

namespace kbln {

QString ShortDateLongTime(const DateTime& t);

}  // namespace kbln
