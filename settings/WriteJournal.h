// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A write of the settings area that was cut off (the cable pulled, the
// program killed, a request unanswered) leaves the recorder with the new
// settings below some address and its old ones from there on: two settings
// that do not fit together, and which nothing in the recorder tells apart
// from sound ones. So before its first request a write notes on this
// computer what it is writing, and forgets it after its last answer. A read
// of the settings (from the recorder, or a file saved from one) that holds
// the noted bytes up to some address and not from there on is what such a
// write left behind.
//
// The note is kept on this computer, not in the recorder: which of the
// settings area's unnamed bytes the recorder's own firmware leaves alone is
// not known, and a write must not change what the recorder computes with.
// The note is the written bytes themselves, so it needs no serial number
// (a new recorder has none) and tells a half-written recorder by its content.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "settings/AT24WP_Fun.h"

namespace kbln {

// The journal's file: in KBLN04_STATE_DIR when set; otherwise the user's state
// folder ($XDG_STATE_HOME or ~/.local/state; %LOCALAPPDATA% on Windows), kbln04.
std::filesystem::path WriteJournalPath();

// Notes that `image` is about to be written; false when the note could not be
// made (the write goes ahead: it is told of only the less afterwards).
bool NoteWriteBegun(const SettingsImage& image);
// The write's last request was answered.
void NoteWriteEnded();

// Where `read` stops holding what a write that never ended was writing: an
// address above 0 when it holds the written bytes below it and others from
// it on. Nothing when no write is noted, when `read` holds it whole (the
// write came through after all: the note is forgotten), or when even its
// first bytes differ (another recorder, or one the write never reached).
// Of a settings file only its `length` first bytes are compared.
std::optional<std::size_t> WriteCutOffAt(const SettingsImage& read, std::size_t length = SIZE_MAX);

}  // namespace kbln
