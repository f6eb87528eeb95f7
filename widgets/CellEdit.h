// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor of a table's cell that holds a number, named for a screen
// reader by the cell's place (the capacity table's "Точка 2: вылет, строка
// 3, стрела 20.00 м"). Orca 43 takes a new editor's first caret move, which
// comes before its focus, for the focus itself and never reads the editor's
// name; so the editor tells its number as its value once it has the focus,
// and Orca reads it whole then, its name first.

#include <QLineEdit>

namespace kbln {

class TCellEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TCellEdit(QWidget* parent = nullptr);

    // The number the cell holds; NaN while its text holds none.
    double Number() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace kbln
