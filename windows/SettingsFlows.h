#pragma once
// The settings and storage transfers as the engineer starts them from the
// menu, the buttons and the closing questions: the file dialogs, the
// questions, the progress window and the messages around the core's transfers.

#include <QString>

namespace kbln {

// When not empty, the next LoadSettingsFile loads this path without asking.
QString& PresetFileName();
// Where the program lies; the file dialogs open there and "_DEMO.krn" is kept there.
QString ProgramFolder();

void ReadSettingsFromRecorder();
// True when the whole image reached the recorder.
bool WriteSettingsToRecorder();
void LoadSettingsFile();
void SaveSettingsFile();
void ReadStorageToFile();

}  // namespace kbln
