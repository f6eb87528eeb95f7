// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load weight calibration window: with the crane unloaded, the engineer
// takes the boom to the nodes of the grid of length and angle points and
// records the load signal there into the offset matrix, which the live load
// subtracts. The window also shows the live load and edits the load
// normalisation and the hook weight. With the rope force the matrix is one
// cell, recorded in any boom position.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <optional>
#include <span>
#include <utility>

#include "measure/LoadOffsets.h"
#include "measure/TestLoad.h"
#include "windows/CraneChanges.h"
#include "windows/Bindings.h"
#include "windows/EditHistory.h"
#include "windows/LiveSampler.h"
#include "windows/TestLoadGroup.h"
#include "windows/TopWindow.h"

namespace kbln {

class TVes_Form : public TopWindow {
public:
    explicit TVes_Form(QWidget* parent = nullptr);
    void ShowImage() override;

    // Every bound edit and display of the window.
    static std::span<const EditBinding<TVes_Form>> Edits();
    static std::span<const DisplayBinding<TVes_Form>> Displays();

    // Follows the boom type: three length columns, or one for a boom of constant length.
    void ApplyBoomTypeLayout();
    // Follows the load measuring method: the angle group and three matrix rows
    // for the cylinder pressure, one row for the rope force.
    void ShowLoadMethod(bool byPressure);
    // Follows the change notice: what another window changed of the crane.
    void FollowCraneChange(CraneChange change);
    // "ЗАПИСАТЬ !" is measuring the load signal to record.
    bool Recording() const { return offsetSampler_->Sampling(); }
    // Forgets which cells were recorded: the settings were loaded afresh.
    void ClearRecordedMarks();

    // Handlers named in the binding tables.
    void QueryLoadSignal(long double& value);  // also shows the boom's length and angle
    void QueryLoad(long double& value);        // also updates the cell states
    void CellChanged(TSpinExtEdit& cell);

    TExtText* ExtText1;  // boom length
    TExtText* ExtText3;  // boom angle
    TExtText* ExtText2;  // the load signal
    TExtText *Dlmin, *Dlmid, *Dlmax;  // the length points
    TExtText *Ugmin, *Ugmid, *Ugmax;  // the angle points
    TExtText* Y;                      // the live load
    // The offset cells by length point (first part) and angle point (second part).
    TSpinExtEdit *S_min_min, *S_min_mid, *S_min_max;
    TSpinExtEdit *S_mid_min, *S_mid_mid, *S_mid_max;
    TSpinExtEdit *S_max_min, *S_max_mid, *S_max_max;
    TSpinExtEdit* Ves_Norm;      // "Нормировка веса"
    TSpinExtEdit* SpinExtEdit1;  // the hook weight
    QGroupBox* GroupBox1;  // "Текущие значения"
    QGroupBox* GroupBox2;  // "Кран без нагрузки !"
    QGroupBox* GroupBox3;  // "Длина стрелы"
    QGroupBox* GroupBox4;  // "Угол"
    QGroupBox* GroupBox5;  // the matrix: "Матрицa смещений", "Матрица давл." or "Смещение"
    QGroupBox* GroupBox6;  // "Вес груза"
    QGroupBox* GroupBox7;  // "Вес крюка"
    TestLoadGroup* GroupBox8;  // "Контрольный груз"
    QLabel *Label4, *Label5, *Label6;  // "Мин.", "Сред.", "Макс." above the length points
    QPushButton* Button2;  // "ЗАПИСАТЬ !"
    QPushButton* Button1;  // "ЗАКРЫТЬ"
    EditHistory* History;  // "Отменить" and Ctrl+Z

protected:
    void Shown() override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class CellState { Neutral, Recorded, Selectable };

    // Button2's caption, which the count of a measurement replaces meanwhile.
    static const QString RecordCaption;

    // The bindings and the history; then the layout, which with the part of
    // the matrix on show has a file of its own (Ves_Layout.cpp).
    void Build();
    void LayOut();
    QWidget* BuildLiveValues();
    QWidget* BuildRecording();
    QWidget* BuildLoad();
    void ApplyMethodLayout();
    void ShowMatrix();

    void UpdateCellStates();
    void Paint(int i, int j, CellState state);
    void Button2Click();
    void OffsetsSampled(const NodeFlags& cells, const LiveSample& signal);
    void EndSampling();
    NodeFlags PaintedNodes() const;
    NodeFlags SelectableNodes() const;
    LoadCalibration CurrentCalibration() const;
    QString UnloadedDoubt(long double signal, const NodeFlags& cells) const;

    TSpinExtEdit& Cell(int i, int j) const;
    // The displays of length point k and angle point k.
    TExtText& LengthPoint(int k) const;
    TExtText& AnglePoint(int k) const;
    // The cell's length and angle points, if the edit is an offset cell.
    std::optional<std::pair<int, int>> CellOf(const TSpinExtEdit& edit) const;

    // Cells recorded since the settings were last loaded, by length point i and angle point j.
    std::array<std::array<bool, 3>, 3> recorded_{};
    std::array<std::array<CellState, 3>, 3> states_{};
    // The part of the matrix on show: length columns and angle rows.
    int matrixColumns_ = 3;
    int matrixRows_ = 3;
    LiveSampler* offsetSampler_;
};

}  // namespace kbln
