// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load capacity table window: the crane's load chart as an editable grid
// of up to a hundred rows, with a free text above it.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <optional>

#include "measure/CapacityRows.h"
#include "windows/CraneChanges.h"
#include "windows/TopWindow.h"

namespace kbln {

class CapacityCellDelegate;

class TMaxVes_Form : public TopWindow {
public:
    explicit TMaxVes_Form(QWidget* parent = nullptr);
    void ShowImage() override;

    // Fills the text and the grid from the settings image, after storing
    // what was typed into the current cell.
    void RefreshCapacityGrid();
    // Follows the change notice: what another window changed of the crane.
    void FollowCraneChange(CraneChange change);
    // A cell as a finding names it, its row first: "Строка 2, точка 1: вылет".
    static QString CellField(int column, int row);

    QPlainTextEdit* Memo1;  // the free text, CapacityText
    QLabel* StaticText1;    // " Реж."
    QLabel* StaticText2;    // "Длина стрелы", struck out for a boom of constant length
    QLabel* StaticText3;    // "Точка 1"
    QLabel* StaticText4;    // "Вылет" of point 1
    QLabel* StaticText5;    // "Грузоп." of point 1
    QLabel* StaticText6;    // "Точка 2"
    QLabel* StaticText7;    // "Вылет" of point 2
    QLabel* StaticText8;    // "Грузоп." of point 2
    QLabel* StaticText9;    // "Точка 3"
    QLabel* StaticText10;   // "Вылет" of point 3
    QLabel* StaticText11;   // "Грузоп." of point 3
    QTableWidget* StringGrid1;
    QPushButton* Button1;   // "ЗАКРЫТЬ"

protected:
    void Shown() override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Cell {
        int column, row;
        QString shown;  // its text when it became current, or when it was last stored
    };
    void BuildGrid();
    void SizeGrid();
    void BuildHeads(QWidget* strip);
    void StringGrid1SelectCell(int column, int row);
    void LeavePendingCell();
    void KeepLastEdit();
    void CountCapacityRows();
    void Memo1Change();
    void ShowTable();
    QString CellText(int column, int row) const;
    QString CellName(int column, int row) const;

    CapacityRows table_;  // what the grid shows
    CapacityCellDelegate* cells_;
    // The cell most recently made current: its text is read and stored when
    // the engineer leaves it, if it was edited.
    std::optional<Cell> pending_;
};

}  // namespace kbln
