// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radius and boom deflection window, the geometry window's companion: the
// deflection coefficient of the boom under load at each length point, and the
// head sheave's offset at the maximum boom length shown as its growth over the
// offset at the minimum length, beside the live boom length, angle and radius
// that they change. Closing it closes the geometry window too.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <span>

#include "windows/CraneChanges.h"
#include "windows/Bindings.h"
#include "windows/EditHistory.h"
#include "windows/TopWindow.h"

namespace kbln {

class TVylet_Form : public TopWindow {
public:
    explicit TVylet_Form(QWidget* parent = nullptr);
    void ShowImage() override;

    // Every bound edit and display of the window.
    static std::span<const EditBinding<TVylet_Form>> Edits();
    static std::span<const DisplayBinding<TVylet_Form>> Displays();

    // Follows the boom type: three deflection columns and the radius correction, or one column.
    void ApplyBoomTypeLayout();
    // Follows the change notice: what another window changed of the crane.
    void FollowCraneChange(CraneChange change);

    // The live query, named in the display table: the length, with the radius and the angle.
    void QueryBoom(long double& value);

    // "Отменить" and Ctrl+Z: the coefficients and the correction back, step
    // by step, to what the window showed when it was opened.
    EditHistory& History() const { return *history_; }

    TExtText* ExtText1;  // boom length
    TExtText* ExtText3;  // boom angle
    TExtText* ExtText2;  // radius
    TExtText *ExtText4, *ExtText5, *ExtText6;  // the length points
    TSpinExtEdit *y1, *y2, *y3;                // the deflection coefficients at those points
    TSpinExtEdit* SpinExtEdit1;                // the radius correction at the maximum length
    QGroupBox* GroupBox1;  // "Текущие значения"
    QGroupBox* GroupBox2;  // "Прогиб стрелы от нагрузки"
    QLabel* Label6;        // "Коррекция вылета при максимальной длине стрелы."
    QPushButton* Button1;  // "ЗАКРЫТЬ"

protected:
    void Shown() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    QWidget* BuildLiveValues();
    QWidget* BuildDeflection();

    EditHistory* history_ = nullptr;
};

}  // namespace kbln
