// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The capacity table as its window's grid shows and edits it: a hundred rows
// of eight cells (the mode, the boom length, then a radius and a capacity for
// each of the three points), each cell the text it shows. The texts come from
// the settings image, an edit of one cell goes back into it, and the table
// ends at the first row without a mode, which is the count the image keeps.
// And the free text the window shows above the rows.

#include <array>
#include <string>
#include <string_view>

#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"

namespace kbln {

class CapacityRows {
public:
    static constexpr int Rows = SettingsAddr::CapacityRowsMax;
    static constexpr int Columns = 8;

    enum class CellKind {
        Mode,    // the row's mode number, a byte
        Length,  // the row's boom length; a boom of constant length has its one length here
        Number,  // a radius or a capacity
    };
    static CellKind KindOf(int column);
    // Where the cell's number or byte lies in the settings image.
    static std::uint16_t AddressOf(int column, int row);

    // Every cell empty until the first Read.
    explicit CapacityRows(SettingsImage& image);

    // The rows the image counts, as stored; the rows below them, and every
    // row when the count is above a hundred, empty.
    void Read();
    const std::string& Text(int column, int row) const { return cells_[row][column]; }

    // What the engineer typed into a cell. A number that cannot be read
    // empties the cell and stores nothing; one that can is stored, and the
    // cell then shows it as stored. A mode outside 0..255 is refused: the cell
    // shows the stored mode again rather than store some other one (300 would
    // be 44) under the number typed.
    void Edit(int column, int row, std::string_view typed);

    // The rows up to the first one without a mode.
    int CountedRows() const;
    // Stores CountedRows() as the table's count and empties the rows below it
    // (their records stay in the image).
    void StoreRowCount();

private:
    void EditNumber(int column, int row, std::string_view typed);
    void EditMode(int row, std::string_view typed);
    void EmptyRowsFrom(int row);
    std::string StoredText(int column, int row) const;
    bool LengthIsConstant(int column) const;
    void StoreByteWhenChanged(std::uint16_t address, std::uint8_t value);

    SettingsImage& image_;
    std::array<std::array<std::string, Columns>, Rows> cells_;
};

// The table's free text as the window edits it: UTF-8 with a line feed
// between the lines. The recorder keeps it in Windows-1251 with CR LF.
std::string CapacityFreeText(const SettingsImage& image);
void PutCapacityFreeText(SettingsImage& image, std::string_view text);

}  // namespace kbln
