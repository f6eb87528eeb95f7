// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings' fields as the windows name them: each field a window binds,
// with the window's caption and the human name of its control, from the
// windows' binding tables; the capacity table's cells and the texts as their
// windows name them. A field two windows bind is named by the first
// that edits it (the boom window's length points, not the weight window's
// displays of them).

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace kbln {

struct FieldName {
    QString window;  // "Стрела крана"
    QString label;   // "Чувствительность: мин. длина, макс. угол"
};

// Every field's name, gathered from the windows once, for the findings of one
// question; none before the windows are made.
class FieldNames {
public:
    FieldNames();
    // The name of the field at `address` (a Real24 number, a capacity table
    // cell, any byte of a text); nothing where no window shows it.
    std::optional<FieldName> Of(std::uint16_t address) const;

private:
    std::map<std::uint16_t, FieldName> names_;
};

}  // namespace kbln
