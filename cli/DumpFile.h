// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Storage dumps (.nkp) as the commands read them: the whole storage or
// nothing.

#include <string>

#include "report/Dump.h"

namespace kbln::ctl {

using report::Dump;
using report::DumpString;
using report::Dword;
using report::IsErased;

// Reads a dump of exactly the storage's size ("-": from standard input);
// says on stderr why a file is not one.
bool LoadDump(const std::string& path, Dump& dump);

}  // namespace kbln::ctl
