// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ArchiveSession.h"

#include <QStandardPaths>

#include <algorithm>

#include "link/Commands.h"
#include "report/Archive.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "settings/Transfers.h"
#include "windows/Dialogs.h"
#include "windows/FileErrorText.h"
#include "windows/Forms.h"
#include "windows/Progress_.h"

namespace kbln {

namespace {

namespace S = StorageAddr;

// Reads one text from the recorder's storage and turns it from code page 1251 into the UTF-8 that
// the archive code takes for names. It does not check how the read went, so the caller gets
// whatever text ReadString left.
std::string StoredText(std::uint16_t address) {
    std::string text;
    ReadString(MemSpace::Storage, address, 31, text);
    return Cp1251ToUtf8(text);
}

// The recorder and the crane as the service information names them now.
report::SessionInfo SessionInfoNow() {
    report::SessionInfo info;
    info.started = PcNow();
    info.firmware = FormatVersion(ExpectedVersion);
    // Pairs each text member of `info` with the storage address it is filled from. The pointers
    // lead into the local `info`, so the loop below has to run before it is returned. Another text
    // field needs only another row here.
    const std::pair<std::string*, std::uint16_t> fields[] = {
        {&info.craneMake, S::ServiceCraneMake},       {&info.craneSerial, S::ServiceCraneSerial},
        {&info.craneRegNumber, S::ServiceCraneRegNumber}, {&info.limiterType, S::ServiceLimiterType},
        {&info.limiterSerial, S::ServiceLimiterSerial}, {&info.owner, S::ServiceCraneOwner},
        {&info.serviceCompany, S::ServiceCompanyName}, {&info.permitNumber, S::ServicePermitNumber},
        {&info.engineer, S::ServiceInstallerName},
    };
    for (const auto& [text, address] : fields) *text = StoredText(address);
    return info;
}

// The settings area read with the progress window under `caption`.
std::optional<SettingsImage> ReadArea(const QString& caption) {
    TProgress_Form& progress = *TheForms().Progress_Form;
    progress.ShowWith(caption);
    SettingsImage area;
    const bool ok = ReadSettingsArea(area, progress.Ui());
    // Closed before the result is looked at, so that a failed read does not leave the progress
    // window open.
    progress.CloseProgress();
    if (!ok) return std::nullopt;
    return area;
}

}  // namespace

QString ArchiveRoot() {
    const QString own = qEnvironmentVariable("KBLN04_ARCHIVE_DIR");
    // An unset variable and an empty one both fall through to the documents folder.
    if (!own.isEmpty()) return own;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/КБ-ЛН 04/Архив");
}

QString CraneArchiveFolder() {
    const std::string name =
        report::CraneFolderName(StoredText(S::ServiceCraneMake), StoredText(S::ServiceCraneSerial));
    return ArchiveRoot() + '/' + QString::fromStdString(name);
}

void ArchiveSession::NoteRead(const SettingsImage& read) {
    // After the first write the recorder holds the engineer's own changes, so a later read must
    // not replace what was found.
    if (!written_) found_ = read;
}

void ArchiveSession::NewRecorder() { *this = {}; }

std::optional<std::string> ArchiveSession::Open(QString& why) {
    if (folder_) return folder_;
    // An earlier NoteRead spares this read. The image stays in `found_` even when the folder
    // cannot be made, so a retry does not read the recorder again.
    if (!found_) found_ = ReadArea(QStringLiteral("Чтение установок регистратора для архива."));
    if (!found_) {
        why = QStringLiteral("установки регистратора не прочитаны");
        return std::nullopt;
    }
    FileError error;
    const auto folder = report::CreateSession(CorePath(ArchiveRoot()), SessionInfoNow(), error);
    if (!folder || !report::WriteFound(*folder, *found_, error)) {
        why = FileErrorText(error);
        return std::nullopt;
    }
    // Set only once the folder and its до.krn are both written. After a failure it stays empty,
    // and the next call tries again from the start.
    folder_ = *folder;
    return folder_;
}

bool ArchiveSession::ReadyForWrite() {
    QString why;
    // The engineer is asked only when Open fails, and `why` then completes the question.
    return Open(why) || GoOnWithout(why);
}

bool ArchiveSession::GoOnWithout(const QString& reason) const {
    return TheDialogs().AskDefaultNo(QStringLiteral("Архив крана не записан: %1.\nУстановки регистратора до записи "
                                                    "не будут сохранены. Записать установки в регистратор без "
                                                    "архива?")
                                         .arg(reason));
}

bool ArchiveSession::Written() {
    // Comes before every early return: NoteRead must stop taking images as found even when the
    // write went ahead without an archive.
    written_ = true;
    if (!folder_) return true;
    const auto back = ReadArea(QStringLiteral("Проверка записанных установок."));
    if (!back) {
        TheDialogs().Inform(QStringLiteral("Записанные установки не прочитаны обратно: в архиве крана нет установок "
                                           "после записи."));
        // An unreadable area does not prove wrong bytes, so the write still counts as good and
        // only the после.krn is missing.
        return true;
    }
    const auto& written = Settings().Bytes();
    // Only the first SettingsWrittenBytes bytes are compared; a difference beyond them is ignored.
    // The program's image must still be the one that was sent when this runs, or its later edits
    // would show up as differences.
    const auto end = written.begin() + SettingsWrittenBytes;
    const auto differs = std::mismatch(written.begin(), end, back->Bytes().begin()).first;
    // The offset of the first difference is the address shown: if bytes 0 to 16 agree and byte 17
    // does not, the message names 17. No после.krn is written in that case.
    if (differs != end) {
        TheDialogs().Inform(QStringLiteral("Регистратор хранит не те установки, что записаны: адрес %1. Запишите "
                                           "установки ещё раз.")
                                .arg(differs - written.begin()));
        return false;
    }
    FileError error;
    if (!report::WriteAfter(*folder_, *back, error))
        TheDialogs().Inform(QStringLiteral("Архив крана: установки после записи не сохранены: %1.").arg(FileErrorText(error)));
    // True even if the file could not be saved: the result speaks of the recorder's bytes, which
    // matched.
    return true;
}

ArchiveSession& TheArchiveSession() {
    static ArchiveSession session;
    return session;
}

void ResetArchiveSession() { TheArchiveSession() = {}; }

}  // namespace kbln
