// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/SettingsFlows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

#include "link/Commands.h"
#include "link/Pribor_Fun.h"
#include "settings/Layout.h"
#include "windows/Progress_.h"
#include "settings/SettingsFile.h"
#include "settings/StorageDump.h"
#include "settings/Transfers.h"
#include "settings/WriteJournal.h"
#include "windows/ArchiveSession.h"
#include "windows/CalibrationReport.h"
#include "windows/Dialogs.h"
#include "windows/FileErrorText.h"
#include "windows/Forms.h"
#include "windows/Geometry_.h"
#include "windows/Gidro_.h"
#include "windows/Info_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/LinkWatch.h"
#include "windows/MaxVes_.h"
#include "windows/Sensor_.h"
#include "windows/StatusLine.h"
#include "windows/Unit1.h"
#include "windows/Ves_.h"
#include "windows/WriteCheck.h"

namespace kbln {

namespace {

const QString kSettingsFilter = QStringLiteral("Файлы параметров крана|*.krn");
const QString kDumpFilter = QStringLiteral("Файлы данных накопителя|*.nkp");
const QString kReplace = QStringLiteral("Такой файл существует ! Заменить ?");

// The form is dereferenced without a check, so the forms must exist before a flow starts.
TProgress_Form& Progress() { return *TheForms().Progress_Form; }

// Empty until a file is first chosen in a dialog; FileDialogFolder takes empty as "use the
// documents folder".
QString& LastFolder() {
    static QString folder;
    return folder;
}
void RememberFolderOf(const QString& chosen) { LastFolder() = QFileInfo(chosen).absolutePath(); }

// A file of another length than a saved settings file would load only in
// part, or past the settings; the engineer is asked first. The demo settings
// at start-up come preset and are loaded as they are.
bool AgreedToLoadLength(const QString& path) {
    const std::optional<std::uint64_t> length = SettingsFileLength(CorePath(path));
    if (!length || *length == SettingsAddr::FileBytes) return true;  // an unreadable file is the loader's to tell
    return TheDialogs().Ask(QStringLiteral("Файл %1: %2 байт, файл установок — %3. Загрузить всё равно?")
                                .arg(QFileInfo(path).fileName())
                                .arg(*length)
                                .arg(SettingsAddr::FileBytes));
}

LinkWatch& Watch() { return *TheForms().Form1->LinkWatch1; }

// A transfer that worked says so in the status bar; one that failed keeps its box.
void TellDone(const QString& done) { TheForms().Form1->TellDone(done); }
QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// The image goes into the recorder the engineer worked with; into another
// one taken up after a drop-out only when the engineer agrees, and from then
// on that one is the recorder worked with. While the link is lost nothing
// reaches any recorder, and the write fails in its own words.
bool AgreedToWriteIntoTheAttachedRecorder() {
    const std::optional<bool> known = Watch().AttachedIsKnown();
    if (known.value_or(false) || Link().LinkLost) return true;
    const QString question =
        known ? QStringLiteral("Подключён другой регистратор: установки в программе — от прежнего. "
                               "Записать их в этот регистратор?")
              : QStringLiteral("Не удалось проверить, тот ли регистратор подключён после потери связи. "
                               "Записать в него установки из программы?");
    if (!TheDialogs().Ask(question)) return false;
    Watch().TakeUpAttached();
    TheArchiveSession().NewRecorder();
    return true;
}

void CloseFileWindows() {
    const Forms& f = TheForms();
    // These windows are closed before a file replaces the image, so their close handling still
    // meets the old settings. The visibility test spares hidden windows a close event.
    QWidget* windows[] = {f.MaxVes_Form, f.Geometry_Form, f.Gidro_Form, f.Sens_Form, f.Just_Dlina_Form, f.Just_Ugol_Form};
    for (QWidget* w : windows)
        if (w->isVisible()) w->close();
}

// A write that stopped part-way left the recorder with the new settings below
// the failed address and its old ones from there on: settings that do not fit
// together, which its computation must not go on with.
QString WriteFailedMessage(int failedAddress) {
    const QString failed = QStringLiteral("Ошибка записи данных в регистратор !");
    if (failedAddress <= 0) return failed;
    return failed + QStringLiteral("\n\nРегистратор получил новые установки только до адреса %1, дальше в нём "
                                   "остались прежние: вместе они не согласованы. Запишите установки ещё раз.")
                        .arg(failedAddress);
}

}  // namespace

QString& PresetFileName() {
    static QString name;
    return name;
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString FileDialogFolder() {
    // The remembered folder is tested again on each call, since it may have been deleted or
    // unplugged since. Without a usable documents folder the home folder serves.
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir()) return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void ForgetFileDialogFolder() { LastFolder().clear(); }

// Each forbidden character becomes one underscore, so "12/34" gives "12_34". Different names can
// meet in one result: "12:34" gives the same.
QString CraneFileName() {
    QString crane = TheForms().Info_Form->CraneName();
    // Characters that a file name may not hold on one system or another.
    for (const QChar c : QStringLiteral("/\\:*?\"<>|")) crane.replace(c, '_');
    return crane;
}

QString ProposedSettingsFileName() {
    const QString crane = CraneFileName();
    return crane.isEmpty() ? QString() : crane + ".krn";
}

QString ChooseFileToSave(const QString& filter, const std::string& extension, const QString& proposed) {
    const QString folder = FileDialogFolder();
    const QString chosen = TheDialogs().SaveFileName(proposed.isEmpty() ? folder : folder + "/" + proposed, filter);
    if (chosen.isEmpty()) return {};
    // Remembered before the replace question, so the next dialog opens in this folder even if the
    // engineer answers No.
    RememberFolderOf(chosen);
    // The extension is settled before the existence test, because the file that would be
    // overwritten is the one with the extension, not the name as typed.
    const QString path = FromCore(WithExtension(CorePath(chosen), extension));
    if (QFileInfo::exists(path) && !TheDialogs().Ask(kReplace)) return {};
    return path;
}

// With programFolder "/usr/bin" and no "_DEMO.krn" beside the program, the result is
// "/usr/share/kbln04/_DEMO.krn"; cleanPath folds away the "..". This second path is returned
// without testing that it exists, so callers must cope with a missing file.
QString InstalledFilePathFor(const QString& programFolder, const QString& name) {
    const QString beside = programFolder + '/' + name;
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/kbln04/") + name);
}

QString DemoSettingsPathFor(const QString& programFolder) {
    return InstalledFilePathFor(programFolder, QStringLiteral("_DEMO.krn"));
}

QString DemoSettingsPath() { return DemoSettingsPathFor(ProgramFolder()); }

void ReadSettingsFromRecorder() {
    SettingsImage& image = Settings();
    // The engineer wanted the old image in a file first: without that file it stays.
    if ((image.SettingsPending || image.SettingsModified) &&
        TheDialogs().Ask(QStringLiteral("Сохранить в файле установки крана?")) && !SaveSettingsFile())
        return;
    Progress().ShowWith(QStringLiteral("Загрузка установок из регистратора."));
    const bool ok = LoadSettingsFromRecorder(image, Progress().Ui());
    Progress().CloseProgress();
    if (ok) Watch().TakeUpAttached();  // the engineer works with its own settings now
    TheForms().Ves_Form->ClearRecordedMarks();
    TheForms().Form1->FollowServiceInfoConfirmed();
    ShowNewImage();  // whole or in part
    if (!ok) return TheDialogs().Inform(QStringLiteral("Ошибка чтения установок !"));
    TheArchiveSession().NoteRead(image);
    TellDone(QStringLiteral("Установки загружены из регистратора"));
    TellIfWriteWasCutOff();
}

void TellIfWriteWasCutOff() {
    const auto at = WriteCutOffAt(Settings());
    if (!at) return;
    Settings().SettingsPending = true;
    TheDialogs().Inform(QStringLiteral("Установки регистратора не согласованы: запись установок была прервана. В "
                                       "регистраторе записывавшиеся установки только до адреса %1, дальше другие. "
                                       "Запишите установки в регистратор ещё раз.")
                            .arg(*at));
}

// With nothing pending it returns true at once, without a question. After a Yes it returns true
// whatever the write's outcome: the result tells whether the engineer let the caller go on, not
// whether the recorder holds the image.
bool AskToWritePending() {
    if (!Settings().SettingsPending) return true;
    if (!TheDialogs().Ask(WriteQuestion(QStringLiteral("Произведенные Вами изменения установок будут записаны в "
                                                       "регистратор. Вы уверены в их правильности?"))))
        return false;
    WriteSettingsToRecorder();
    return true;
}

bool WriteTheDemoCrane() {
    const QString findings = FindingsQuestion();
    return (findings.isEmpty() || TheDialogs().Ask(findings)) && WriteSettingsToRecorder();
}

bool WriteSettingsToRecorder() {
    if (!AgreedToWriteIntoTheAttachedRecorder() || !TheArchiveSession().ReadyForWrite()) return false;
    Progress().ShowWith(QStringLiteral("Запись установок в регистратор."));
    Progress().move(Progress().x(), TheForms().Form1->y() - 10);
    int failed = -1;
    const bool ok = WriteSettingsArea(Settings(), Progress().Ui(), &failed);
    Progress().CloseProgress();
    if (!ok) {
        TheDialogs().Inform(WriteFailedMessage(failed));
        return false;
    }
    // A recorder that holds other bytes than it took has not been written.
    if (!TheArchiveSession().Written()) {
        Settings().SettingsPending = true;
        return false;
    }
    TellDone(QStringLiteral("Установки записаны в регистратор"));
    return true;
}

void LoadSettingsFile() {
    QString& preset = PresetFileName();
    const bool chosen = preset.isEmpty();
    if (chosen) preset = TheDialogs().OpenFileName(FileDialogFolder(), kSettingsFilter);
    // Takes the path and empties the preset in one step, so a preset serves one load only and the
    // next call opens the dialog again. This comes before the early returns, so a failed load
    // clears it too.
    const QString path = std::exchange(preset, QString());
    if (chosen && !path.isEmpty()) RememberFolderOf(path);
    // A cancelled dialog gives an empty path and ends here as well, with the same message as a
    // missing file.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        TheDialogs().Inform(QStringLiteral("Такого файла нет !"));
        return;
    }
    // Asked before the windows are closed, so a refusal leaves both the windows and the image
    // untouched.
    if (chosen && !AgreedToLoadLength(path)) return;
    CloseFileWindows();
    Progress().ShowWith(QStringLiteral("Загрузка установок из файла."));
    FileError error;
    // This is the core's overload with a path and an image, not a recursive call; error is filled
    // for the message below.
    const bool loaded = LoadSettingsFile(CorePath(path), Settings(), Progress().Ui(), error) == FileStatus::Ok;
    Progress().CloseProgress();
    if (!loaded) {
        TheDialogs().Inform(FileErrorText(error));
        return;
    }
    TheForms().Ves_Form->ClearRecordedMarks();
    ShowNewImage();
    TellDone(QStringLiteral("Установки загружены из файла ") + FileNameOf(path));
    TheDialogs().Beep();
}

bool SaveSettingsFile() {
    const QString path = ChooseFileToSave(kSettingsFilter, ".krn", ProposedSettingsFileName());
    if (path.isEmpty()) return false;
    Progress().ShowWith(QStringLiteral("Сохранение установок в файле."));
    FileError error;
    const bool saved = SaveSettingsFile(CorePath(path), Settings(), Progress().Ui(), error);
    Progress().CloseProgress();
    if (saved) {
        TellDone(QStringLiteral("Установки сохранены в файле ") + FileNameOf(path));
        TheDialogs().Beep();
    } else
        TheDialogs().Inform(FileErrorText(error));
    return saved;
}

void ReadStorageToFile() {
    const QString path = ChooseFileToSave(kDumpFilter, ".nkp");
    if (path.isEmpty()) return;
    Progress().ShowWith(QStringLiteral("Чтение данных накопителя."));
    const ReadoutOutcome outcome = kbln::ReadStorageToFile(CorePath(path), Progress().Ui());
    Progress().CloseProgress();
    switch (outcome.kind) {
        case ReadoutOutcome::Kind::Done:
            TellDone(QStringLiteral("Данные накопителя записаны в файл ") + FileNameOf(path));
            // Handed on only after a complete readout, so the calibration report is never given a
            // partial dump.
            KeepStorageRead(path);  // for the calibration report
            TheDialogs().Beep();
            break;
        case ReadoutOutcome::Kind::ReadFailed:
            // The address is appended in decimal straight after the exclamation mark: address 512
            // ends the message with "!512".
            TheDialogs().Inform(QStringLiteral("Ошибка чтения из накопителя !") + QString::number(outcome.failedAddress));
            break;
        case ReadoutOutcome::Kind::FileFailed: TheDialogs().Inform(FileErrorText(outcome.fileError)); break;
        case ReadoutOutcome::Kind::Stopped: break;  // the windows give no way to stop a readout
    }
}

}  // namespace kbln
