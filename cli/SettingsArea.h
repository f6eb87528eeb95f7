// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole settings area between the recorder and an image, for the
// commands: with the progress bar, Ctrl+C, and the recorder's failure texts.

#include <cstddef>
#include <string>

#include "settings/AT24WP_Fun.h"

namespace kbln::ctl {

// Recorder -> image; "Ошибка чтения установок !" and the address on failure.
// `label` names the transfer beside its bar ("reading settings" when null).
bool ReadSettingsInto(SettingsImage& image, const char* label = nullptr);

// The words for settings that a cut-off write left behind, from `address` on.
std::string WriteCutOffText(std::size_t address);
// Says so when `image`, read from the recorder, is what a cut-off write left
// there (see WriteJournal); true when it is.
bool TellIfWriteWasCutOff(const SettingsImage& image);

// Image -> recorder; "Ошибка записи данных в регистратор !" and the address on failure.
bool WriteSettingsFrom(SettingsImage& image);

// Reads into `image` the recorder's bytes that the write covers and a file of
// `fileLength` bytes does not, so such a file changes only its own bytes, as
// it does when the program loads it over the image it read at start-up.
bool FillBeyondFile(SettingsImage& image, std::size_t fileLength);

}  // namespace kbln::ctl
