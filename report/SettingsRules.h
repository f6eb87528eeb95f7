// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules a settings file keeps before it goes into a crane: what the setup
// and calibration windows enforce, and what the live computation relies on.
// Each rule says where it comes from, for the help of `check`, and in a few
// Russian words what is wrong, for the windowed program's write questions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "settings/AT24WP_Fun.h"

namespace kbln::report {

struct SettingsRule {
    const char* name;     // "length-volts-monotonic"
    const char* demand;   // what a sound file holds
    const char* origin;   // the window or the computation that asks it
    const char* wording;  // what is wrong, in Russian, naming the field as its window does
};

// Every rule, in the order `check` applies them.
std::span<const SettingsRule> SettingsRules();

// One thing wrong in a file.
struct Finding {
    std::string rule;
    std::string field;                     // "LengthPointVolts", "CapacityTable[2].Radii", "file"
    std::optional<std::uint16_t> address;  // none for the file as a whole
    std::string value;                     // as `show` prints it
    std::string problem;                   // what is wrong with it
    std::string wording;                   // the rule's wording
    // Where the value is numbers of the settings: each with its address, in
    // the value's order, so that a window can name each by its own words.
    std::vector<std::pair<std::uint16_t, std::string>> numbers{};
};

// Applies every rule to the image that the program makes of a file of
// `fileLength` bytes.
std::vector<Finding> CheckSettings(const SettingsImage& image, std::size_t fileLength);

// One line for an engineer: the rule's wording, then the field and its value
// as `check` names them, "Юстировка угла стрелы: ... (AnglePointVolts = 1.9  5  5)".
std::string FindingLine(const Finding& finding);

}  // namespace kbln::report
