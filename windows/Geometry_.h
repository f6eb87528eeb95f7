// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boom geometry window: the luffing cylinder's dimensions and the radius
// terms on a picture of the boom, the calibration points of boom length and
// angle that every calibration window uses as its grid, the boom type, whether
// the azimuth is measured, and the load sensitivity matrix, which the window
// derives from the geometry whenever a dimension or a point changes.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <optional>
#include <span>

#include "measure/BoomGeometry.h"
#include "measure/TestLoad.h"
#include "windows/Bindings.h"
#include "windows/TopWindow.h"

namespace kbln {

class BoomPicture;

class TGeometry_Form : public TopWindow {
public:
    explicit TGeometry_Form(QWidget* parent = nullptr);
    void ShowImage() override;

    // Every edit of the window with the field it shows and edits.
    static std::span<const EditBinding<TGeometry_Form>> Bindings();

    // The nine cells from the edits' geometry and points, relative to S_min_max;
    // a matrix that is not the last geometry's own is replaced only when the
    // engineer agrees.
    void ComputeSensitivities();
    // Three length columns for a telescopic boom, one for a boom of constant length.
    void ApplyBoomTypeLayout();
    // The nodes a test load refined in the weight window: their cells are
    // marked (lime, as a recorded offset is) until the settings are loaded
    // afresh. Setting the marks also shows the matrix anew in an open window.
    const NodeFlags& RefinedMarks() const { return refined_; }
    void SetRefinedMarks(const NodeFlags& refined);
    void ClearRefinedMarks() { SetRefinedMarks({}); }

    // What a change does beyond storing (the bindings' after-change entries).
    void DimensionChanged(TSpinExtEdit& changed);
    void PointChanged(TSpinExtEdit& changed);

    BoomPicture* Picture;
    TSpinExtEdit *A, *B, *C, *Alpha, *Vylet_0, *Vylet_Norm;
    TSpinExtEdit *Dl_min, *Dl_mid, *Dl_max;
    TSpinExtEdit *Ug_min, *Ug_mid, *Ug_max;
    TSpinExtEdit *S_min_min, *S_min_mid, *S_min_max;
    TSpinExtEdit *S_mid_min, *S_mid_mid, *S_mid_max;
    TSpinExtEdit *S_max_min, *S_max_mid, *S_max_max;
    QGroupBox* GroupBox1;  // "Длина стрелы"
    QGroupBox* GroupBox2;  // "Угол"
    QGroupBox* GroupBox3;  // "Матрица чуствительностей" / "Матрица чуствит."
    QGroupBox* GroupBox4;  // the boom type
    QGroupBox* GroupBox5;  // "Измерение азимута"
    QLabel *Label1, *Label2, *Label3;  // "Мин.", "Сред.", "Макс." above the length points
    QRadioButton* RadioButton1;        // "Телескопируемая  стрела"
    QRadioButton* RadioButton2;        // "Стрела постоянной длины"
    QRadioButton* RadioButton3;        // "есть"
    QRadioButton* RadioButton4;        // "нет"
    QPushButton* Button1;              // "ЗАКРЫТЬ"

protected:
    void Shown() override;

private:
    // The geometry and the grid of points a matrix is derived for.
    struct Grid {
        BoomGeometry geometry;
        std::array<long double, 3> lengths, angles;
    };

    void Build();
    void OrderTabs();
    QWidget* BuildPointsAndMatrix();
    QWidget* BuildRadioGroups();
    void ConnectRadioButtons();

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();

    Grid EditedGrid() const;
    SensitivityNodes HeldMatrix() const;
    int ColumnsInUse() const;
    bool MayReplaceMatrix(const SensitivityNodes& next) const;

    // The grid as the window was shown or as it last derived the matrix.
    std::optional<Grid> derivedFrom_;
    NodeFlags refined_{};
};

}  // namespace kbln
