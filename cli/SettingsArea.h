#pragma once
// The whole settings area between the recorder and an image, for the
// commands: with the progress bar, Ctrl+C, and the recorder's failure texts.

#include <cstddef>

#include "settings/AT24WP_Fun.h"

namespace kbln::ctl {

// Recorder -> image; "Ошибка чтения установок !" and the address on failure.
// `label` names the transfer beside its bar ("reading settings" when null).
bool ReadSettingsInto(SettingsImage& image, const char* label = nullptr);

// Image -> recorder; "Ошибка записи данных в регистратор !" and the address on failure.
bool WriteSettingsFrom(SettingsImage& image);

// Reads into `image` the recorder's bytes that the write covers and a file of
// `fileLength` bytes does not, so such a file changes only its own bytes, as
// it does when the program loads it over the image it read at start-up.
bool FillBeyondFile(SettingsImage& image, std::size_t fileLength);

}  // namespace kbln::ctl
