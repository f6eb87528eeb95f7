// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hydraulic cylinder window: whether the rod-side pressure is subtracted
// from the cylinder pressure, and the rod/piston ratio it is weighted by.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <span>

#include "widgets/ExtEdit.h"
#include "windows/Bindings.h"
#include "windows/TopWindow.h"

namespace kbln {

class TGidro_Form : public TopWindow {
public:
    explicit TGidro_Form(QWidget* parent = nullptr);
    void ShowImage() override;

    static std::span<const EditBinding<TGidro_Form>> Edits();

    QCheckBox* CheckBox1;         // "Компенсировать давление в штоке"
    QLabel* Label25;              // "Шток /поршень:"
    TSpinExtEdit* SpinExtEdit19;  // the rod/piston ratio
    QPushButton* Button1;         // "ЗАКРЫТЬ"

protected:
    void Shown() override;

private:
    // Sets the window after the stored compensation; true while it is on.
    bool FollowRodCompensation();
    void CheckBox1Click(bool ticked);
};

}  // namespace kbln
