// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/CapacityRows.h"

#include <optional>

#include "measure/CapacityCurve.h"
#include "settings/Cp1251.h"
#include "settings/CraneConfig.h"

namespace kbln {

namespace A = SettingsAddr;

namespace {

struct Column {
    std::uint16_t offset;  // of its value in the row's record
    CapacityRows::CellKind kind;
};

// The record keeps the three radii first and the capacities after them; the
// grid shows each point as a pair of radius and capacity.
constexpr Column kColumns[CapacityRows::Columns] = {
    {A::CapacityRowNumber, CapacityRows::CellKind::Mode},
    {A::CapacityRowLength, CapacityRows::CellKind::Length},
    {A::Point(A::CapacityRowRadii, 0), CapacityRows::CellKind::Number},
    {A::Point(A::CapacityRowLoads, 0), CapacityRows::CellKind::Number},
    {A::Point(A::CapacityRowRadii, 1), CapacityRows::CellKind::Number},
    {A::Point(A::CapacityRowLoads, 1), CapacityRows::CellKind::Number},
    {A::Point(A::CapacityRowRadii, 2), CapacityRows::CellKind::Number},
    {A::Point(A::CapacityRowLoads, 2), CapacityRows::CellKind::Number},
};

// Every occurrence of `from` in `text` replaced by `to`, left to right.
std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from)) {
        result.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return result.append(text);
}

}  // namespace

std::uint16_t CapacityRows::AddressOf(int column, int row) {
    return static_cast<std::uint16_t>(A::CapacityRow(row) + kColumns[column].offset);
}

CapacityRows::CellKind CapacityRows::KindOf(int column) { return kColumns[column].kind; }

CapacityRows::CapacityRows(SettingsImage& image) : image_(image) {}

void CapacityRows::Read() {
    const int rows = CraneConfig(image_).rows;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) cells_[r][c] = r < rows ? StoredText(c, r) : std::string();
}

void CapacityRows::Edit(int column, int row, std::string_view typed) {
    if (KindOf(column) == CellKind::Mode)
        EditMode(row, typed);
    else
        EditNumber(column, row, typed);
}

// A boom of constant length shows its one length in every row whatever was
// typed there, and that length, as the cell shows it, is what is stored.
void CapacityRows::EditNumber(int column, int row, std::string_view typed) {
    const std::string text = LengthIsConstant(column) ? StoredText(column, row) : std::string(typed);
    const std::optional<long double> value = ReadNumberCell(text);
    if (!value) {
        cells_[row][column].clear();
        return;
    }
    image_.PutReal24(AddressOf(column, row), *value);
    cells_[row][column] = StoredText(column, row);
}

// Text that is no number at all empties the cell.
void CapacityRows::EditMode(int row, std::string_view typed) {
    const ModeCell mode = ReadModeCell(typed);
    if (mode.kind == ModeCell::NotANumber) {
        cells_[row][0].clear();
        return;
    }
    if (mode.kind == ModeCell::Mode) StoreByteWhenChanged(AddressOf(0, row), mode.mode);
    cells_[row][0] = StoredText(0, row);
}

int CapacityRows::CountedRows() const {
    int rows = 0;
    while (rows < Rows && !cells_[rows][0].empty()) ++rows;
    return rows;
}

void CapacityRows::StoreRowCount() {
    const int rows = CountedRows();
    StoreByteWhenChanged(A::CapacityRowCount, static_cast<std::uint8_t>(rows));
    EmptyRowsFrom(rows);
}

void CapacityRows::EmptyRowsFrom(int row) {
    for (int r = row; r < Rows; ++r)
        for (std::string& cell : cells_[r]) cell.clear();
}

std::string CapacityRows::StoredText(int column, int row) const {
    if (KindOf(column) == CellKind::Mode) return ModeCellText(image_.GetByte(AddressOf(column, row)));
    if (LengthIsConstant(column)) return NumberCellText(image_.GetReal24(A::LengthPoints));
    return NumberCellText(image_.GetReal24(AddressOf(column, row)));
}

bool CapacityRows::LengthIsConstant(int column) const {
    return KindOf(column) == CellKind::Length && !CraneConfig(image_).telescopic;
}

// The count is stored at every move through the grid and a mode whenever its
// cell is left: only a byte that really changes marks the settings, so moving
// through the grid marks nothing, while a row added or taken away is offered
// for saving and writing like any other edit.
void CapacityRows::StoreByteWhenChanged(std::uint16_t address, std::uint8_t value) {
    if (image_.GetByte(address) != value) image_.PutByte(address, value);
}

std::string CapacityFreeText(const SettingsImage& image) {
    return Replaced(Cp1251ToUtf8(image.GetString(A::CapacityText, A::CapacityTextMax)), "\r\n", "\n");
}

void PutCapacityFreeText(SettingsImage& image, std::string_view text) {
    image.PutString(A::CapacityText, Utf8ToCp1251(Replaced(text, "\n", "\r\n")), A::CapacityTextMax);
}

}  // namespace kbln
