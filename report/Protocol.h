// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calibration protocol ("Протокол юстировки") of one session of the
// crane's archive: one self-contained HTML page in Russian, laid out on A4
// sheets that each say "Лист N из M" with the crane and the document's
// number. It names files by their names alone, never by a path.

#include <optional>
#include <string>
#include <vector>

#include "link/ClockRecord.h"
#include "report/Archive.h"
#include "settings/AT24WP_Fun.h"

namespace kbln::report {

// A session folder's files, read.
struct ProtocolSession {
    int ordinal = 1;  // among the crane's sessions of its day, from 1
    SessionInfo info;
    std::optional<SettingsImage> found;  // до.krn, when there
    std::optional<SettingsImage> after;  // после.krn, when there
    std::string afterSha256;             // of после.krn's whole file, lower-case hex; empty without it
    Verification verification;
};

// The session in `folder` (a UTF-8 path): сеанс.json must be there, до.krn,
// после.krn and поверка.json may be missing. Nothing when a file cannot be
// read or is not what the archive writes (a settings file of another length
// than 4938 bytes among them), or the crane's folder cannot be listed.
std::optional<ProtocolSession> ReadProtocolSession(const std::string& folder, SessionFileError& error);

// The session's ordinal among the names in its crane's folder: the session
// folders of its day, in their order. `own` is its folder's name; a name that
// is no session folder's stands as the first of the minute it started in.
int SessionOrdinal(const std::string& own, const DateTime& started, const std::vector<std::string>& names);

// "0815-20270104-2": the limiter's serial number (else the crane's, else
// "б/н"), the day of the session and its ordinal.
std::string DocumentNumber(const ProtocolSession& session);

// The page, made at `made`.
std::string ProtocolPage(const ProtocolSession& session, const DateTime& made);

// Both at once: the page of the session in `folder`, made at `made`.
std::optional<std::string> MakeProtocol(const std::string& folder, const DateTime& made, SessionFileError& error);

}  // namespace kbln::report
