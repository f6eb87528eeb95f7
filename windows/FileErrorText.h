// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files between the windows and the core: the paths handed over, and a file
// error of the core as the windows tell it, the path and the system's reason,
// in Russian for the reasons an engineer meets at a disk.

#include <QString>

#include <string>

#include "settings/FileIo.h"

namespace kbln {

// The core takes paths and gives its messages in UTF-8 on every system (on
// Windows it calls the wide file functions with them).
std::string CorePath(const QString& path);
QString FromCore(const std::string& text);

// "/media/usb/crane.krn: нет места на диске"; a reason without Russian words
// keeps the system's own.
QString FileErrorText(const FileError& error);

}  // namespace kbln
