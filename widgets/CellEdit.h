// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor of a table's cell that holds a number, named for a screen
// reader by the cell's place (the capacity table's "Точка 2: вылет, строка
// 3, стрела 20.00 м"). A screen reader learns of it only once it has the
// focus (widgets/LineEditAccessible): the table names it, fills it and
// selects its text before it shows it, and Orca 43 took those events for the
// focus itself, said the number two or three times over and the cell's name
// after it, if at all. With the focus it is read once, name first: "Точка 1:
// вылет, строка 1 … text. 3.00 selected".

#include <QLineEdit>

namespace kbln {

class TCellEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TCellEdit(QWidget* parent = nullptr);

    // The number the cell holds; NaN while its text holds none.
    double Number() const;
};

}  // namespace kbln
