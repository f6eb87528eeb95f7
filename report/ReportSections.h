// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sections of the report page, each a piece of HTML with its heading.

#include <string>

#include "report/Dump.h"
#include "settings/AT24WP_Fun.h"

namespace kbln::report {

// What a settings file sets.
std::string BoomSection(const SettingsImage& s);
std::string SensorsSection(const SettingsImage& s);
std::string CalibrationSection(const SettingsImage& s);
std::string LoadSection(const SettingsImage& s);
std::string CapacitySection(const SettingsImage& s);

// What a storage dump holds.
std::string ServiceSection(const Dump& dump);
std::string RegistrationSection(const Dump& dump);
std::string LogSection(const Dump& dump, const SettingsImage& s);

// Shared by the sections.
std::string Heading(const std::string& text);                            // <h2>
std::string Figure(const std::string& picture, const std::string& caption);  // a picture with its caption
std::string Stored(const SettingsImage& s, std::uint16_t address);      // a Real24 of the file as text
std::string Number(long double x);  // the shortest text of the same Real24, with the decimal comma
std::string StoredThree(const SettingsImage& s, std::uint16_t base);    // "10 / 20 / 30"
std::string YesNo(bool yes);                                            // "да", "нет"

}  // namespace kbln::report
