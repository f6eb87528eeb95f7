// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calibration report: one self-contained HTML page in Russian of what a
// settings file sets and, with a storage dump, what the recorder registered.

#include <optional>
#include <string>

#include "report/Dump.h"
#include "link/ClockRecord.h"
#include "settings/AT24WP_Fun.h"

namespace kbln::report {

struct ReportInput {
    std::string settingsName;  // the file's name as the engineer gave it
    SettingsImage settings;
    std::size_t settingsLength = 0;
    std::optional<std::string> dumpName;
    Dump dump;  // the whole storage, or empty without a dump
    // How the engineer gets a dump into the report, said when there is none.
    std::string howToAddADump;
    DateTime made;
};

std::string ReportPage(const ReportInput& input);

}  // namespace kbln::report
