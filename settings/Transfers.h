// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole settings area between the recorder and the image, with the change
// flags each transfer leaves behind.

#include <cstddef>

#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "settings/TransferUi.h"

namespace kbln {

// The reads cover 0..4943 in 618 blocks of eight bytes, the writes 0..4939 in
// 1235 double words; both stop at their first failed request, and before any
// request when the user interface asks them to.
constexpr int SettingsReadRequests = 618;
constexpr int SettingsWriteRequests = 1235;
// Image bytes the whole-area write sends: double words from 0 while the
// address is below the transfer limit, so 0..4939.
constexpr std::size_t SettingsWrittenBytes = (SettingsAddr::TransferLimit - 1) / 4 * 4 + 4;

// Recorder -> image. Below a failed address the image holds the new bytes,
// from it on the old ones. The flags are left to the caller.
bool ReadSettingsArea(SettingsImage& image, const TransferUi& ui, int* failedAddress = nullptr);

// Image -> recorder; clears SettingsPending when every request went through.
// The write is noted in this computer's journal before its first request and
// forgotten after its last answer (see WriteJournal).
bool WriteSettingsArea(SettingsImage& image, const TransferUi& ui, int* failedAddress = nullptr);

enum class StartupRead { Failed, Blank, Read };
// The read at start-up: a never-written area (head -1) is not read; a read
// that went through leaves both flags clear.
StartupRead ReadSettingsAtStartup(SettingsImage& image, const TransferUi& ui);

// The menu's load from the recorder: afterwards the image counts as not saved
// in a file, and as not sent only when the read failed.
bool LoadSettingsFromRecorder(SettingsImage& image, const TransferUi& ui, int* failedAddress = nullptr);

// The hidden erase: every byte 0xFF, the flags untouched, nothing sent.
void EraseSettingsImage(SettingsImage& image);

}  // namespace kbln
