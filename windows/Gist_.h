// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registration check window: what the recorder registers, live. Its
// first page shows the loading histogram, the total cycles, the
// characteristic number and the current load; its second the operational
// log, a row for each record the recorder writes while the window is open.
// A double click on the histogram clears the statistics in the recorder, one
// on the log clears the log. While the window is open the main window's
// measurement timer rests and its calibration group is disabled.

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

#include "settings/Layout.h"
#include "settings/OperationLog.h"
#include "windows/GistHistogram.h"
#include "windows/TopWindow.h"

namespace kbln {

class TGist_Form : public TopWindow {
public:
    explicit TGist_Form(QWidget* parent = nullptr);

    // Appends the record at LogIndex to the log grid.
    void AddLogRow();

    std::uint16_t LogIndex = 0;      // the log record shown last
    bool LogCarriesAzimuth = false;  // as the recorder's own switch says

    QTabWidget* PageControl1;
    QWidget* TabSheet1;           // "Статистическая информация"
    QWidget* TabSheet2;           // "Оперативная информация"
    TGistHistogram* Chart1;       // "Гистограмма загрузки"; a double click clears the statistics
    QLabel* StaticText1;          // total cycles
    QLabel* StaticText2;          // characteristic number
    QLabel* Label3;               // "Текущая загрузка ", red from 10 %
    QPushButton* Button1;         // "ЗАКРЫТЬ"
    QTableWidget* StringGrid1;    // the operational log; a double click clears it
    QPushButton* Button2;         // "ЗАКРЫТЬ"
    QTimer* Timer1;               // 400 ms: the statistics and the log

protected:
    void Shown() override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NameTabScrollButtons();
    void BuildStatisticsPage();
    void BuildLogPage();
    void StartLog();
    void ReadLogIndex();
    void SetLogRow(int row, const LogEntry* entry);
    void ScrollToNewest();
    void Timer1Timer();
    void ReadStatistics();
    // The recorder's current load percentage; none while it is no reading.
    void ShowCurrentLoad(std::optional<long double> percent);
    void FollowLog();
    void ClearStatistics();
    void ClearLog();
    void ReportClearing(const ClearingOutcome& outcome, const QString& what);

    bool clearing_ = false;  // a clearing runs: its message pump must not start another
    // The storage as far as the statistics page read it: its counters in their places.
    std::vector<std::uint8_t> storage_ = std::vector<std::uint8_t>(StorageAddr::StorageSize, 0xFF);
};

}  // namespace kbln
