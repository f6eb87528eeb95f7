// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Geometry_.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "measure/BoomGeometry.h"
#include "settings/CraneConfig.h"
#include "settings/FieldLimits.h"
#include "settings/Layout.h"
#include "windows/BoomPicture.h"
#include "windows/CraneChanges.h"
#include "windows/Dialogs.h"

namespace kbln {

namespace {

namespace S = SettingsAddr;
using Form = TGeometry_Form;

constexpr EditLook kDimension{"#####0.00 m", -1, 10000, 0.01};
constexpr EditLook kPivotToAxis{"#####0.00 m", 0.00001, 10000, 0.01};
constexpr EditLook kSheaveOffset{"#####0.00 m", 0.00001, 20, 0.01};
constexpr EditLook kPointLength{"#####0.00 m", 0.00001, 100, 0.01};
constexpr EditLook kAngle{"##0.0°", 0.000001, 90, 0.1};
constexpr EditLook kSensitivity{"#####0.000", Limits::LoadSensitivity.min, Limits::LoadSensitivity.max, 0.005};

// The length and angle points lie at LengthPoints + their offset, the cells at
// LoadOffsets + theirs: each length row of 18 bytes holds its three load
// offsets and then its three sensitivities.
const EditBinding<Form> kBindings[] = {
    // control, name, human name, field, look, after a change
    {&Form::A, "A", "A: от оси стрелы до крепления гидроцилиндра на стреле, м", Real24At(S::BoomMountA), kDimension,
     &Form::DimensionChanged},
    {&Form::B, "B", "B: от оси стрелы до нижнего крепления гидроцилиндра, м", Real24At(S::BaseMountB), kDimension,
     &Form::DimensionChanged},
    {&Form::C, "C", "C: длина гидроцилиндра при угле стрелы Alpha, м", Real24At(S::CylinderLengthC), kDimension,
     &Form::DimensionChanged},
    {&Form::Alpha, "Alpha", "Alpha: угол стрелы, при котором задана длина C, град.", Real24At(S::ReferenceAngleAlpha),
     kAngle, &Form::DimensionChanged},
    // The pivot's distance to the axis of rotation; the radius takes it negated.
    {&Form::Vylet_0, "Vylet_0", "От оси стрелы до оси вращения крана, м", NegatedReal24At(S::RadiusOffset),
     kPivotToAxis},
    {&Form::Vylet_Norm, "Vylet_Norm", "Смещение оси головного блока от оси стрелы, м", Real24At(S::RadiusNorms),
     kSheaveOffset, &Form::DimensionChanged},
    {&Form::Dl_min, "Dl_min", "Мин., Длина стрелы", Real24At(S::LengthPoints, 0), kPointLength, &Form::PointChanged},
    {&Form::Dl_mid, "Dl_mid", "Сред., Длина стрелы", Real24At(S::LengthPoints, 3), kPointLength, &Form::PointChanged},
    {&Form::Dl_max, "Dl_max", "Макс., Длина стрелы", Real24At(S::LengthPoints, 6), kPointLength, &Form::PointChanged},
    {&Form::Ug_min, "Ug_min", "Мин., Угол", Real24At(S::LengthPoints, 9), kAngle, &Form::PointChanged},
    {&Form::Ug_mid, "Ug_mid", "Сред., Угол", Real24At(S::LengthPoints, 12), kAngle, &Form::PointChanged},
    {&Form::Ug_max, "Ug_max", "Макс., Угол", Real24At(S::LengthPoints, 15), kAngle, &Form::PointChanged},
    {&Form::S_min_min, "S_min_min", "Чувствительность: мин. длина, мин. угол", Real24At(S::LoadOffsetsBase, 9),
     kSensitivity},
    {&Form::S_min_mid, "S_min_mid", "Чувствительность: мин. длина, сред. угол", Real24At(S::LoadOffsetsBase, 12),
     kSensitivity},
    {&Form::S_min_max, "S_min_max", "Чувствительность: мин. длина, макс. угол", Real24At(S::LoadOffsetsBase, 15),
     kSensitivity},
    {&Form::S_mid_min, "S_mid_min", "Чувствительность: сред. длина, мин. угол", Real24At(S::LoadOffsetsBase, 27),
     kSensitivity},
    {&Form::S_mid_mid, "S_mid_mid", "Чувствительность: сред. длина, сред. угол", Real24At(S::LoadOffsetsBase, 30),
     kSensitivity},
    {&Form::S_mid_max, "S_mid_max", "Чувствительность: сред. длина, макс. угол", Real24At(S::LoadOffsetsBase, 33),
     kSensitivity},
    {&Form::S_max_min, "S_max_min", "Чувствительность: макс. длина, мин. угол", Real24At(S::LoadOffsetsBase, 45),
     kSensitivity},
    {&Form::S_max_mid, "S_max_mid", "Чувствительность: макс. длина, сред. угол", Real24At(S::LoadOffsetsBase, 48),
     kSensitivity},
    {&Form::S_max_max, "S_max_max", "Чувствительность: макс. длина, макс. угол", Real24At(S::LoadOffsetsBase, 51),
     kSensitivity},
};

// The cells by length point i (the matrix's column) and angle point j (its row).
TSpinExtEdit* Form::*const kCells[3][3] = {{&Form::S_min_min, &Form::S_min_mid, &Form::S_min_max},
                                           {&Form::S_mid_min, &Form::S_mid_mid, &Form::S_mid_max},
                                           {&Form::S_max_min, &Form::S_max_mid, &Form::S_max_max}};

const std::pair<TSpinExtEdit* Form::*, BoomDimension> kOnPicture[] = {
    {&Form::Vylet_0, BoomDimension::Vylet0},
    {&Form::A, BoomDimension::A},
    {&Form::B, BoomDimension::B},
    {&Form::C, BoomDimension::C},
    {&Form::Alpha, BoomDimension::Alpha},
    {&Form::Vylet_Norm, BoomDimension::VyletNorm},
};

constexpr QSize kEditSize(120, 25);
const QString kImpossibleTriangle = QStringLiteral("Такой треугольник невозможен !");
const QString kReplaceMatrix =
    QStringLiteral("Матрица чувствительностей будет пересчитана по геометрии стрелы. Заменить?");
const QString kNoReference = QStringLiteral(
    "Чувствительность при минимальной длине и максимальном угле равна нулю или не определена: "
    "матрица не изменена !");

// The other cells are taken relative to S_min_max. Its setter would keep a
// value closer to zero than 1e-10 as zero and an infinite one as a limit, so
// only a finite value away from zero can serve.
bool UsableAsReference(long double k) { return std::isfinite(k) && std::fabs(k) >= 1e-10L; }

const QColor kRefined(0, 255, 0);

}  // namespace

std::span<const EditBinding<TGeometry_Form>> TGeometry_Form::Bindings() { return kBindings; }

TGeometry_Form::TGeometry_Form(QWidget* parent) : TopWindow(QStringLiteral("Стрела крана"), parent) {
    Build();
    ConnectRadioButtons();
}

void TGeometry_Form::Build() {
    BindEdits(*this, this, kBindings);
    for (const EditBinding<Form>& b : kBindings) (this->*b.control)->setFixedSize(kEditSize);
    Picture = new BoomPicture(this);
    NameControl(*Picture, "BoomPicture", QStringLiteral("Схема стрелы крана"));
    for (const auto& [edit, dimension] : kOnPicture) Picture->Place(dimension, *(this->*edit));
    Button1 = MakeCloseButton(this, "Button1");
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BuildRadioGroups());
    bottom->addStretch();
    bottom->addWidget(BuildPointsAndMatrix());
    auto* root = new QVBoxLayout(this);
    root->addWidget(Picture);
    root->addLayout(bottom);
    setFixedSize(sizeHint());
    OrderTabs();
}

// Tab follows the reading order: the picture's dimensions, then the groups
// below from left to right and top to bottom, "ЗАКРЫТЬ" last.
void TGeometry_Form::OrderTabs() {
    std::vector<QWidget*> order;
    for (const auto& [edit, dimension] : kOnPicture) order.push_back(this->*edit);
    order.insert(order.end(), {RadioButton1, RadioButton2, RadioButton3, RadioButton4, Dl_min, Dl_mid, Dl_max, Ug_min,
                               Ug_mid, Ug_max});
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) order.push_back(this->*kCells[column][row]);
    order.push_back(Button1);
    for (std::size_t k = 1; k < order.size(); ++k) QWidget::setTabOrder(order[k - 1], order[k]);
}

// The angle points stand left of the matrix, one a row; the length points
// above it, one a column; so each cell sits at its two points.
QWidget* TGeometry_Form::BuildPointsAndMatrix() {
    auto* block = new QWidget(this);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);

    GroupBox1 = MakeGroup(block, "GroupBox1", QStringLiteral("Длина стрелы"));
    const auto lengthLabels = LayOutLengthPoints(*GroupBox1, {"Label1", "Label2", "Label3"}, {Dl_min, Dl_mid, Dl_max});
    Label1 = lengthLabels[0];
    Label2 = lengthLabels[1];
    Label3 = lengthLabels[2];

    GroupBox2 = MakeGroup(block, "GroupBox2", QStringLiteral("Угол"));
    auto* angles = new QGridLayout(GroupBox2);
    const std::pair<TSpinExtEdit*, QLabel*> anglePoints[] = {{Ug_min, MakeLabel(GroupBox2, "Label4", "Мин.", Ug_min)},
                                                             {Ug_mid, MakeLabel(GroupBox2, "Label5", "Сред.", Ug_mid)},
                                                             {Ug_max, MakeLabel(GroupBox2, "Label6", "Макс.", Ug_max)}};
    for (int j = 0; j < 3; ++j) {
        angles->addWidget(anglePoints[j].second, j, 0);
        angles->addWidget(anglePoints[j].first, j, 1);
    }

    GroupBox3 = MakeGroup(block, "GroupBox3", QStringLiteral("Матрица чуствительностей"));
    auto* matrix = new QGridLayout(GroupBox3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) matrix->addWidget(this->*kCells[i][j], j, i);

    grid->addWidget(GroupBox1, 0, 1, Qt::AlignRight);
    grid->addWidget(GroupBox2, 1, 0, Qt::AlignRight);
    grid->addWidget(GroupBox3, 1, 1, Qt::AlignRight);
    return block;
}

QWidget* TGeometry_Form::BuildRadioGroups() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto radio = [](QGroupBox* group, const char* name, const char* caption) {
        auto* button = new QRadioButton(QString::fromUtf8(caption), group);
        NameControl(*button, name, button->text());
        group->layout()->addWidget(button);
        return button;
    };
    GroupBox4 = MakeGroup(column, "GroupBox4", QString());
    GroupBox4->setAccessibleName(QStringLiteral("Тип стрелы"));
    new QVBoxLayout(GroupBox4);
    RadioButton1 = radio(GroupBox4, "RadioButton1", "Телескопируемая  стрела");
    RadioButton2 = radio(GroupBox4, "RadioButton2", "Стрела постоянной длины");
    GroupBox5 = MakeGroup(column, "GroupBox5", QStringLiteral("Измерение азимута"));
    new QHBoxLayout(GroupBox5);
    RadioButton3 = radio(GroupBox5, "RadioButton3", "есть");
    RadioButton4 = radio(GroupBox5, "RadioButton4", "нет");
    layout->addWidget(GroupBox4);
    layout->addWidget(GroupBox5);
    layout->addStretch();
    layout->addWidget(Button1, 0, Qt::AlignLeft);
    return column;
}

// Selecting a button runs its handler, whether the engineer clicks it or the
// window selects it when it is shown.
void TGeometry_Form::ConnectRadioButtons() {
    const std::pair<QRadioButton*, void (Form::*)()> handlers[] = {{RadioButton1, &Form::RadioButton1Click},
                                                                   {RadioButton2, &Form::RadioButton2Click},
                                                                   {RadioButton3, &Form::RadioButton3Click},
                                                                   {RadioButton4, &Form::RadioButton4Click}};
    for (const auto& [button, handler] : handlers)
        connect(button, &QRadioButton::toggled, this, [this, handler = handler](bool selected) {
            if (selected) (this->*handler)();
        });
}

// Loading the edits and selecting the radio buttons run their handlers,
// which store what was already there; that is no change of the settings.
void TGeometry_Form::Shown() {
    Button1->setFocus();
    ShowImage();
}

void TGeometry_Form::ShowImage() {
    const ChangeFlagsKept flags;
    TSpinExtEdit::InitAll(*this);
    derivedFrom_ = EditedGrid();
    ApplyBoomTypeLayout();
    (TheCraneConfig().azimuth ? RadioButton3 : RadioButton4)->setChecked(true);
    QCoreApplication::processEvents();
}

void TGeometry_Form::ApplyBoomTypeLayout() {
    const bool telescopic = TheCraneConfig().telescopic;
    GroupBox3->setTitle(telescopic ? QStringLiteral("Матрица чуствительностей") : QStringLiteral("Матрица чуствит."));
    for (QWidget* w : std::initializer_list<QWidget*>{Dl_mid, Dl_max, Label1, Label2, Label3, S_mid_min, S_mid_mid,
                                                      S_mid_max, S_max_min, S_max_mid, S_max_max})
        w->setVisible(telescopic);
    (telescopic ? RadioButton1 : RadioButton2)->setChecked(true);
}

void TGeometry_Form::SetRefinedMarks(const NodeFlags& refined) {
    refined_ = refined;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            TSpinExtEdit& cell = *(this->*kCells[i][j]);
            if (refined[i][j])
                PaintBase(cell, kRefined);
            else
                cell.setPalette(QPalette());
        }
    if (isVisible()) ShowImage();
}

void TGeometry_Form::DimensionChanged(TSpinExtEdit&) { ComputeSensitivities(); }

// The calibration windows show the points as their reference values.
void TGeometry_Form::PointChanged(TSpinExtEdit&) {
    ComputeSensitivities();
    TheCraneChanges().Tell(CraneChange::Points);
}

TGeometry_Form::Grid TGeometry_Form::EditedGrid() const {
    return {{A->Value(), B->Value(), C->Value(), Alpha->Value(), Vylet_Norm->Value()},
            {Dl_min->Value(), Dl_mid->Value(), Dl_max->Value()},
            {Ug_min->Value(), Ug_mid->Value(), Ug_max->Value()}};
}

SensitivityNodes TGeometry_Form::HeldMatrix() const {
    SensitivityNodes held{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) held[i][j] = (this->*kCells[i][j])->Value();
    return held;
}

// The cells that the live load uses: a boom of constant length has one length column.
int TGeometry_Form::ColumnsInUse() const { return TheCraneConfig().lengthRows; }

// A matrix that the last geometry gave is the geometry's to change; one that
// was measured, refined with a test load or typed is the engineer's, and a
// slip of an arrow must not take it away unasked.
bool TGeometry_Form::MayReplaceMatrix(const SensitivityNodes& next) const {
    const SensitivityNodes held = HeldMatrix();
    const int columns = ColumnsInUse();
    if (SameAsShown(held, next, columns)) return true;
    if (derivedFrom_) {
        const Grid& g = *derivedFrom_;
        const std::optional<SensitivityNodes> k = BoomSensitivities(g.geometry, g.lengths, g.angles);
        if (k && UsableAsReference((*k)[0][2]) &&
            SameAsShown(held, RelativeToReference(*k, kSensitivity.max), columns))
            return true;
    }
    return TheDialogs().Ask(kReplaceMatrix);
}

// Each cell is set through its setter, which limits it to -10..10 and stores
// it when its shown text changes; the normalisation then works on the limited
// values.
void TGeometry_Form::ComputeSensitivities() {
    const Grid grid = EditedGrid();
    const std::optional<SensitivityNodes> k = BoomSensitivities(grid.geometry, grid.lengths, grid.angles);
    if (!k) {
        TheDialogs().Inform(kImpossibleTriangle);
        return;
    }
    if (!UsableAsReference((*k)[0][2])) {
        TheDialogs().Inform(kNoReference);
        return;
    }
    if (!MayReplaceMatrix(RelativeToReference(*k, kSensitivity.max))) return;
    // Row by row of angle points, along the length points.
    const auto forEachCell = [this](const auto& set) {
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) set(*(this->*kCells[i][j]), i, j);
    };
    forEachCell([&k](TSpinExtEdit& cell, int i, int j) { cell.SetValue((*k)[i][j]); });
    const long double q = 1 / S_min_max->Value();
    forEachCell([q](TSpinExtEdit& cell, int, int) { cell.SetValue(cell.Value() * q); });
    derivedFrom_ = grid;
}

void TGeometry_Form::RadioButton1Click() {
    Settings().PutByte(S::BoomTelescopic, 255);
    ApplyBoomTypeLayout();
    TheCraneChanges().Tell(CraneChange::Telescopic);
}

void TGeometry_Form::RadioButton2Click() {
    Settings().PutByte(S::BoomTelescopic, 0);
    ApplyBoomTypeLayout();
    TheCraneChanges().Tell(CraneChange::ConstantLength);
}

void TGeometry_Form::RadioButton3Click() {
    Settings().PutByte(S::AzimuthFitted, 255);
    TheCraneChanges().Tell(CraneChange::AzimuthFitted);
}

void TGeometry_Form::RadioButton4Click() {
    Settings().PutByte(S::AzimuthFitted, 0);
    TheCraneChanges().Tell(CraneChange::NoAzimuth);
}

}  // namespace kbln
