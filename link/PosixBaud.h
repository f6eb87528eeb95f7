// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Setting a baud rate on a descriptor, including rates termios has no constant for.

namespace kbln {

// Applies `baud` to both directions of an already configured line.
bool ApplyBaudRate(int fd, int baud);

}  // namespace kbln
