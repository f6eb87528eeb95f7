// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// This run's session in the crane's archive. Before the run's first write
// into a recorder, its settings area as found goes into the session's
// до.krn (the start-up read, or a read made then when the program holds
// none), so that the crane's calibration before the engineer's work can be
// brought back whatever happens after; after each write that went through,
// the area is read back and compared byte for byte, and what the recorder
// holds becomes the session's после.krn. A session that cannot be written
// stops the write, unless the engineer chooses to go on without it.

#include <QString>

#include <optional>
#include <string>

#include "settings/AT24WP_Fun.h"

namespace kbln {

// KBLN04_ARCHIVE_DIR when set (an organisation's shared folder, a test's
// own), else "<Documents>/КБ-ЛН 04/Архив".
QString ArchiveRoot();
// The crane's folder under the root, as the recorder's service information names it now.
QString CraneArchiveFolder();

class ArchiveSession {
public:
    // The recorder's settings area as read from it; taken as found only
    // before the run's first write.
    void NoteRead(const SettingsImage& read);
    // The engineer writes into another recorder than the one read: it gets a
    // session of its own.
    void NewRecorder();
    // The session's folder, made with its до.krn when it is not there yet
    // (a verification may come before any write); nothing when it could not
    // be made, `why` then saying why.
    std::optional<std::string> Open(QString& why);
    // Before a write into the recorder: the session and its до.krn are there,
    // or the engineer agreed to write without them. False: no write.
    bool ReadyForWrite();
    // After a write that went through: the read-back and после.krn. False
    // when the recorder holds other bytes than were written.
    bool Written();
    // The session's folder (UTF-8), once the first write made it.
    const std::optional<std::string>& Folder() const { return folder_; }

private:
    bool GoOnWithout(const QString& reason) const;

    std::optional<SettingsImage> found_;
    std::optional<std::string> folder_;
    bool written_ = false;
};

ArchiveSession& TheArchiveSession();
// A new run's session, for tests.
void ResetArchiveSession();

}  // namespace kbln
