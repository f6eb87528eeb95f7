// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CalibrationReport.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <utility>

#include "link/ClockRecord.h"
#include "report/Archive.h"
#include "report/Protocol.h"
#include "settings/FileIo.h"
#include "settings/Layout.h"
#include "windows/ArchiveSession.h"
#include "windows/Dialogs.h"
#include "windows/FileErrorText.h"
#include "windows/Forms.h"
#include "windows/SettingsFlows.h"
#include "windows/Unit1.h"

namespace kbln {

const char* const ProgramSettingsName = "установки в программе kbln04";

namespace {

const QString kReportFilter = QStringLiteral("Страницы HTML|*.html");

// The name and the bytes are replaced and dropped together, so a report can't pair one dump's name
// with another's data.
struct StorageRead {
    std::string dumpName;  // the dump file's name, as the status bar told it
    report::Dump storage;
};

// The single slot shared by KeepStorageRead, ForgetStorageRead and ProgramReportInput. It is
// returned by reference so that callers can fill or reset it, and is empty until a first dump is
// kept.
std::optional<StorageRead>& LastStorageRead() {
    static std::optional<StorageRead> read;
    return read;
}

// "КС-55713 зав.1234 отчёт.html", or a name of its own without a crane.
QString ProposedReportName() {
    const QString crane = CraneFileName();
    return crane.isEmpty() ? QStringLiteral("Отчёт о юстировке.html") : crane + QStringLiteral(" отчёт.html");
}

// Tells the user about a failure itself, so on false the caller only has to stop.
bool WritePage(const QString& path, const std::string& page) {
    FileError error;
    if (WriteFileAtomically(CorePath(path), {page.begin(), page.end()}, error)) return true;
    TheDialogs().Inform(FileErrorText(error));
    return false;
}

void ShowPage(const QString& path) {
    if (!TheDialogs().OpenDocument(path))
        TheDialogs().Inform(QStringLiteral("Не удалось открыть страницу в браузере. Она лежит в файле ") +
                            QDir::toNativeSeparators(path));
}

// Why a session's file would not make a protocol, in the engineer's words.
QString SessionFileText(const report::SessionFileError& error) {
    const QString file = QDir::toNativeSeparators(QString::fromStdString(error.path));
    switch (error.kind) {
        case report::SessionFileError::Kind::Missing: return QStringLiteral("нет файла ") + file;
        case report::SessionFileError::Kind::Unreadable: return FileErrorText(error.system);
        case report::SessionFileError::Kind::Malformed:
            return QStringLiteral("файл %1 испорчен: %2").arg(file, QString::fromStdString(error.detail));
    }
    return file;
}

}  // namespace

void KeepStorageRead(const QString& dumpPath) {
    std::vector<std::uint8_t> bytes;
    FileError ignored;
    // A dump written into a device or a FIFO cannot be read back: the report
    // goes without it, as without a file that reads back at another length
    // than the storage's. One byte more than a dump holds tells a longer file.
    if (ReadFilePrefix(CorePath(dumpPath), StorageAddr::StorageSize + 1, bytes, ignored) != FileStatus::Ok ||
        bytes.size() != StorageAddr::StorageSize)
        return;
    LastStorageRead() = StorageRead{CorePath(QFileInfo(dumpPath).fileName()), std::move(bytes)};
}

void ForgetStorageRead() { LastStorageRead().reset(); }

report::ReportInput ProgramReportInput() {
    report::ReportInput input;
    input.settingsName = ProgramSettingsName;
    input.settings = Settings();
    input.settingsLength = SettingsAddr::FileBytes;  // as the image saved to a file
    // Without a kept dump, dumpName and dump stay as ReportInput initialises them; the hint on
    // adding one is set in both cases.
    if (const std::optional<StorageRead>& read = LastStorageRead()) {
        input.dumpName = read->dumpName;
        input.dump = read->storage;
    }
    input.howToAddADump = "прочитайте данные накопителя в файл (меню «Файл») перед отчётом";
    input.made = PcNow();
    return input;
}

void MakeCalibrationProtocol() {
    QString why;
    const auto session = TheArchiveSession().Open(why);
    if (!session) return TheDialogs().Inform(QStringLiteral("Протокол не сделан: архив крана не записан: ") + why);
    report::SessionFileError error;
    const auto page = report::MakeProtocol(*session, PcNow(), error);
    if (!page) return TheDialogs().Inform(QStringLiteral("Протокол не сделан: ") + SessionFileText(error));
    const QString path = QString::fromStdString(*session + "/" + report::archive::kProtocol);
    if (!WritePage(path, *page)) return;
    TheForms().Form1->TellDone(QStringLiteral("Протокол юстировки записан в архив крана"));
    ShowPage(path);
}

void MakeCalibrationReport() {
    const QString path = ChooseFileToSave(kReportFilter, ".html", ProposedReportName());
    if (path.isEmpty()) return;
    if (!WritePage(path, report::ReportPage(ProgramReportInput()))) return;
    TheForms().Form1->TellDone(QStringLiteral("Отчёт о юстировке записан в файл ") + QFileInfo(path).fileName());
    ShowPage(path);
}

}  // namespace kbln
