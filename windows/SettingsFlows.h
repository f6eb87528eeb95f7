// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings and storage transfers as the engineer starts them from the
// menu, the buttons and the closing questions: the file dialogs, the
// questions, the progress window and the messages around the core's transfers.

#include <QString>

#include <string>

namespace kbln {

// When not empty, the next LoadSettingsFile loads this path without asking.
QString& PresetFileName();
// Where the program lies; the demo settings are looked for there.
QString ProgramFolder();
// Where the file dialogs open: the folder of the file last chosen in one of
// them, else the user's documents folder (the program's own folder is not
// the engineer's, and not writable once installed). The last folder is kept
// for the program's life only: the program keeps no preferences.
QString FileDialogFolder();
// Back to the documents folder, as at the program's start (for tests).
void ForgetFileDialogFolder();
// The crane of the service information as a file name may hold it
// ("КС-3577_2 зав.12_34"), empty when it names none.
QString CraneFileName();
// The settings file name the save dialog proposes: the crane of the service
// information ("КС-55713 зав.1234.krn"), empty when it names none.
QString ProposedSettingsFileName();
// A file name chosen in the save dialog (opened in FileDialogFolder, with
// `proposed` in it when not empty), with its extension, and agreed to
// replace an existing file; empty when the engineer left the dialog or said No.
QString ChooseFileToSave(const QString& filter, const std::string& extension, const QString& proposed = {});
// A file that comes with a program lying in programFolder, by its path
// `name` relative to the program: the one beside it when there is one (a
// build, a copied folder, the Windows installation), else the installed one
// in the package's data folder, <prefix>/share/kbln04 beside <prefix>/bin.
QString InstalledFilePathFor(const QString& programFolder, const QString& name);
// The demo settings file "_DEMO.krn" that comes with the program.
QString DemoSettingsPathFor(const QString& programFolder);
QString DemoSettingsPath();

// Nothing is read when the engineer asked to save the image first and it was
// not saved: the unsaved settings are not overwritten.
void ReadSettingsFromRecorder();
// After a read from the recorder: when it holds what a cut-off write left
// there, the engineer is told, and the settings count as not written.
void TellIfWriteWasCutOff();
// True when the whole image reached the recorder.
bool WriteSettingsToRecorder();
// The demo crane loaded for a blank recorder at the start goes into it
// without a question, as a new recorder is given it; one that the settings
// rules find faulty only when the engineer agrees to its findings.
bool WriteTheDemoCrane();
// Pending settings go to the recorder first, if the engineer agrees (before
// a window that reads the recorder's own data opens); false when not.
bool AskToWritePending();
// Beeps only when a file was read.
void LoadSettingsFile();
// True when the image went into a file; a cancelled dialog, a refused
// replacement or a failed write leave SettingsModified set and do not beep.
bool SaveSettingsFile();
void ReadStorageToFile();

}  // namespace kbln
