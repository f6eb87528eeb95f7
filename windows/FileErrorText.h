// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file error of the core as the windows tell it: the path and the system's
// reason, in Russian for the reasons an engineer meets at a disk.

#include <QString>

#include "settings/FileIo.h"

namespace kbln {

// "/media/usb/crane.krn: нет места на диске"; a reason without Russian words
// keeps the system's own.
QString FileErrorText(const FileError& error);

}  // namespace kbln
