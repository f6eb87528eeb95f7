// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Файл" → "Отчёт о юстировке…": the calibration report that kbln04ctl
// report writes, made of the image the program holds now (edits not yet
// written or saved included) and, when the engineer read the recorder's
// storage in this run, of that storage too; saved where the engineer chooses
// and shown in the browser.

#include <QString>

#include "report/ReportPage.h"

namespace kbln {

// What the report calls its settings: the program's image is no file.
extern const char* const ProgramSettingsName;

// A storage readout that completed: its dump, read back from the file it
// wrote, goes into every report of this run. Nothing is asked of the recorder.
void KeepStorageRead(const QString& dumpPath);
// No storage read, as at the program's start (for tests).
void ForgetStorageRead();

// The report's input as the program stands now, made at the PC's time.
report::ReportInput ProgramReportInput();

// The save dialog, the page, the status bar's word and the browser.
void MakeCalibrationReport();

// "Файл" → "Протокол юстировки…": the protocol of this run's session in the
// crane's archive, written into the session's folder as протокол.html (made
// anew each time, with the verification as it stands) and shown.
void MakeCalibrationProtocol();

}  // namespace kbln
