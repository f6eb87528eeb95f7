#pragma once
// A recorder date and time in the system's short date and long time format.

#include <QString>

#include "link/ClockRecord.h"

namespace kbln {

QString ShortDateLongTime(const DateTime& t);

}  // namespace kbln
