// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Ves_.h"

#include <QCloseEvent>
#include <QLayout>

#include "measure/CraneState.h"
#include "measure/LoadOffsets.h"
#include "settings/CraneConfig.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"
#include "windows/Announcer.h"
#include "windows/Dialogs.h"
#include "windows/Forms.h"
#include "windows/Geometry_.h"
#include "windows/LinkWatch.h"

namespace kbln {

namespace {

namespace S = SettingsAddr;
using Form = TVes_Form;

constexpr char kMetres[] = "#####0.00 m";
constexpr EditLook kOffsetLook{"   ##0.00", -100, 100, 0.01};
constexpr int kQueryMs = 250;
constexpr QSize kValueSize(121, 25);

const QColor kRecorded(0, 255, 0);
const QColor kSelectable(Qt::white);

const QString kUnloadedQuestion = QStringLiteral("Вы уверены, что кран не нагружен ?");
const QString kBoomLeftTheNode = QStringLiteral(
    "Стрела двигалась, пока измерялся сигнал веса: смещение не записано. Остановите стрелу в точке и запишите снова.");

// A cell at length point i, angle point j lies at LoadOffsets + 18 i + 3 j:
// each 18-byte length row holds its three offsets, then its three sensitivities.
const EditBinding<Form> kEdits[] = {
    // control, name, human name, field, look, after a change
    {&Form::S_min_min, "S_min_min", "Смещение: мин. длина, мин. угол", Real24At(S::LoadOffsetsBase, 0), kOffsetLook,
     &Form::CellChanged},
    {&Form::S_min_mid, "S_min_mid", "Смещение: мин. длина, сред. угол", Real24At(S::LoadOffsetsBase, 3), kOffsetLook,
     &Form::CellChanged},
    {&Form::S_min_max, "S_min_max", "Смещение: мин. длина, макс. угол", Real24At(S::LoadOffsetsBase, 6), kOffsetLook,
     &Form::CellChanged},
    {&Form::S_mid_min, "S_mid_min", "Смещение: сред. длина, мин. угол", Real24At(S::LoadOffsetsBase, 18), kOffsetLook,
     &Form::CellChanged},
    {&Form::S_mid_mid, "S_mid_mid", "Смещение: сред. длина, сред. угол", Real24At(S::LoadOffsetsBase, 21),
     kOffsetLook, &Form::CellChanged},
    {&Form::S_mid_max, "S_mid_max", "Смещение: сред. длина, макс. угол", Real24At(S::LoadOffsetsBase, 24),
     kOffsetLook, &Form::CellChanged},
    {&Form::S_max_min, "S_max_min", "Смещение: макс. длина, мин. угол", Real24At(S::LoadOffsetsBase, 36), kOffsetLook,
     &Form::CellChanged},
    {&Form::S_max_mid, "S_max_mid", "Смещение: макс. длина, сред. угол", Real24At(S::LoadOffsetsBase, 39),
     kOffsetLook, &Form::CellChanged},
    {&Form::S_max_max, "S_max_max", "Смещение: макс. длина, макс. угол", Real24At(S::LoadOffsetsBase, 42),
     kOffsetLook, &Form::CellChanged},
    {&Form::Ves_Norm, "Ves_Norm", "Нормировка веса", Real24At(S::LoadNorm), {"  #.000", -100, 100, 0.005}},
    {&Form::SpinExtEdit1, "SpinExtEdit1", "Вес крюка", Real24At(S::HookWeight), {"  #0.00 T", 1e-7, 100, 0.01}},
};

// In the order the window initialises them: the points before the load,
// whose query compares the boom with them.
const DisplayBinding<Form> kDisplays[] = {
    {.control = &Form::ExtText1, .name = "ExtText1", .label = "Длина стрелы:", .format = kMetres},
    {.control = &Form::ExtText3, .name = "ExtText3", .label = "Угол стрелы:", .format = "#####0.0°"},
    {.control = &Form::ExtText2,
     .name = "ExtText2",
     .label = "Текущее давление в гидроцилиндре: (условное):",
     .format = "#####0.00 V",
     .queryInterval = kQueryMs,
     .query = &Form::QueryLoadSignal},
    {.control = &Form::Dlmin, .name = "Dlmin", .label = "Мин., Длина стрелы", .format = kMetres,
     .stored = Real24At(S::LengthPoints, 0)},
    {.control = &Form::Dlmid, .name = "Dlmid", .label = "Сред., Длина стрелы", .format = kMetres,
     .stored = Real24At(S::LengthPoints, 3)},
    {.control = &Form::Dlmax, .name = "Dlmax", .label = "Макс., Длина стрелы", .format = kMetres,
     .stored = Real24At(S::LengthPoints, 6)},
    {.control = &Form::Ugmin, .name = "Ugmin", .label = "Мин., Угол", .format = "#0.0°",
     .stored = Real24At(S::LengthPoints, 9)},
    {.control = &Form::Ugmid, .name = "Ugmid", .label = "Сред., Угол", .format = "#0.0°",
     .stored = Real24At(S::LengthPoints, 12)},
    {.control = &Form::Ugmax, .name = "Ugmax", .label = "Макс., Угол", .format = "#0.0°",
     .stored = Real24At(S::LengthPoints, 15)},
    {.control = &Form::Y, .name = "Y", .label = "Вес груза", .format = "#####0.00 T", .queryInterval = kQueryMs,
     .query = &Form::QueryLoad},
};

// The cells by length point i (the matrix's column) and angle point j (its row).
TSpinExtEdit* Form::*const kCells[3][3] = {{&Form::S_min_min, &Form::S_min_mid, &Form::S_min_max},
                                           {&Form::S_mid_min, &Form::S_mid_mid, &Form::S_mid_max},
                                           {&Form::S_max_min, &Form::S_max_mid, &Form::S_max_max}};
TExtText* Form::*const kLengthPoints[3] = {&Form::Dlmin, &Form::Dlmid, &Form::Dlmax};
TExtText* Form::*const kAnglePoints[3] = {&Form::Ugmin, &Form::Ugmid, &Form::Ugmax};

// The neutral colour of cells and point displays.
QColor DialogFace(const QWidget& window) { return window.palette().color(QPalette::Window); }

// A cell's background is its base; a display's, being a label, its window colour.
void Fill(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    if (widget.autoFillBackground() && palette.color(widget.backgroundRole()) == colour) return;
    palette.setColor(widget.backgroundRole(), colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

}  // namespace

std::span<const EditBinding<TVes_Form>> TVes_Form::Edits() { return kEdits; }
std::span<const DisplayBinding<TVes_Form>> TVes_Form::Displays() { return kDisplays; }

TVes_Form::TVes_Form(QWidget* parent)
    : TopWindow(QStringLiteral("Юстировка веса"), parent), offsetSampler_(new LiveSampler(this)) {
    Build();
}

TSpinExtEdit& TVes_Form::Cell(int i, int j) const { return *(this->*kCells[i][j]); }
TExtText& TVes_Form::LengthPoint(int k) const { return *(this->*kLengthPoints[k]); }
TExtText& TVes_Form::AnglePoint(int k) const { return *(this->*kAnglePoints[k]); }

std::optional<std::pair<int, int>> TVes_Form::CellOf(const TSpinExtEdit& edit) const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (&Cell(i, j) == &edit) return std::pair{i, j};
    return std::nullopt;
}

void TVes_Form::Build() {
    BindDisplays(*this, this, kDisplays);
    BindEdits(*this, this, kEdits);
    // The value widgets keep their size: their font follows their height.
    for (const auto& b : kDisplays) (this->*b.control)->setFixedSize(kValueSize);
    for (const auto& b : kEdits) (this->*b.control)->setFixedSize(kValueSize);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Paint(i, j, CellState::Neutral);

    Button1 = MakeCloseButton(this, "Button1");
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    // Every recording and typed number, and each result of the test load,
    // can be taken back; a cell's recorded mark goes back with it.
    History = EditHistory::Attach(*this, BoundEdits(*this, kEdits),
                                  {.save = [this](const TSpinExtEdit& e) {
                                       const auto cell = CellOf(e);
                                       return cell ? QVariant(recorded_[cell->first][cell->second]) : QVariant();
                                   },
                                   .restore = [this](TSpinExtEdit& e, const QVariant& mark) {
                                       if (const auto cell = CellOf(e); cell && mark.isValid())
                                           recorded_[cell->first][cell->second] = mark.toBool();
                                   }});
    LayOut();
}

void TVes_Form::Shown() {
    Button1->setFocus();
    ShowImage();
    // Placed last: the layouts set the window's size.
    CentreOnScreen(*this);
}

// A new image ends a test load's measurement: its readings were made with the old one.
void TVes_Form::ShowImage() {
    GroupBox8->Abandon();
    EndSampling();
    ApplyBoomTypeLayout();
    TExtText::InitAll(*this);
    TSpinExtEdit::InitAll(*this);
    ApplyMethodLayout();
    layout()->activate();
    History->Clear();
}

// The displays stop querying until the window is shown again.
void TVes_Form::closeEvent(QCloseEvent* event) {
    GroupBox8->Abandon();
    EndSampling();
    TExtText::PassAll(*this);
    event->accept();
}

void TVes_Form::FollowCraneChange(CraneChange change) {
    switch (change) {
        case CraneChange::Telescopic:
        case CraneChange::ConstantLength:
            if (isVisible()) ApplyBoomTypeLayout();
            return;
        case CraneChange::ByPressure:
        case CraneChange::ByRopeForce: return ShowLoadMethod(change == CraneChange::ByPressure);
        case CraneChange::Points:
            if (isVisible()) TExtText::InitAll(*this);  // the points are shown beside the matrix
            return;
        default: return;
    }
}

// Only lime goes: a selectable cell stays white, and with the rope force,
// where the cells keep their colours, no cell goes on looking recorded.
void TVes_Form::ClearRecordedMarks() {
    TheForms().Geometry_Form->ClearRefinedMarks();
    recorded_ = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (states_[i][j] == CellState::Recorded) Paint(i, j, CellState::Neutral);
}

void TVes_Form::QueryLoadSignal(long double& value) {
    const CraneState& live = TheCraneState();
    value = TheCraneConfig().byPressure ? live.NetPressureVolts : live.PressureVolts;
    ExtText1->SetValue(live.BoomLength);
    ExtText3->SetValue(live.BoomAngle);
}

void TVes_Form::QueryLoad(long double& value) {
    value = TheCraneState().Load;
    UpdateCellStates();
}

// Set by recording and by the engineer's own edit alike.
void TVes_Form::CellChanged(TSpinExtEdit& cell) {
    if (const auto at = CellOf(cell)) recorded_[at->first][at->second] = true;
}

// A cell is selectable while the boom stands at its node; the rope force's
// single cell, which has none, keeps its colour and can be recorded anywhere.
void TVes_Form::UpdateCellStates() {
    const CraneConfig config = TheCraneConfig();
    if (!config.byPressure) {
        Button2->setEnabled(!Recording());
        GroupBox8->FollowBoom({});
        return;
    }
    const CraneState& live = TheCraneState();
    GridPoints points;
    for (int k = 0; k < 3; ++k) {
        points.lengths[k] = LengthPoint(k).Value();
        points.angles[k] = AnglePoint(k).Value();
    }
    const BoomOnGrid boom = LocateBoom(points, live.BoomLength, live.BoomAngle, config.lengthMeasured);
    const QColor neutral = DialogFace(*this);
    for (int k = 0; k < 3; ++k) {
        Fill(LengthPoint(k), boom.atLength[k] ? kSelectable : neutral);
        Fill(AnglePoint(k), boom.atAngle[k] ? kSelectable : neutral);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const CellState otherwise = recorded_[i][j] ? CellState::Recorded : CellState::Neutral;
            Paint(i, j, boom.nodes[i][j] ? CellState::Selectable : otherwise);
        }
    // A button that loses its use while it has the focus would hand it to the
    // first cell with its text selected, where the next key would replace an
    // offset: the focus goes to "ЗАКРЫТЬ" instead.
    if (!boom.AtAnyNode() && Button2->hasFocus()) Button1->setFocus();
    Button2->setEnabled(boom.AtAnyNode() && !Recording());
    GroupBox8->FollowBoom(SelectableNodes());
}

// The nodes the boom stood at when the cell states were last updated.
NodeFlags TVes_Form::PaintedNodes() const {
    NodeFlags nodes{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) nodes[i][j] = states_[i][j] == CellState::Selectable;
    return nodes;
}

NodeFlags TVes_Form::SelectableNodes() const { return NodesInUse(TheCraneConfig().byPressure, PaintedNodes()); }

void TVes_Form::Paint(int i, int j, CellState state) {
    states_[i][j] = state;
    const QColor colour = state == CellState::Recorded     ? kRecorded
                          : state == CellState::Selectable ? kSelectable
                                                           : DialogFace(*this);
    Fill(Cell(i, j), colour);
    // White on the grey face alone is 1.14 : 1; the frame is the cue that is seen.
    Cell(i, j).SetOutlined(state == CellState::Selectable);
}

// After the confirmation, the load signal is sampled afresh; its mean goes
// into every cell selectable at the press, through its setter: limited to the
// cell's range, stored and marked when its text changes. A signal kept from
// before the link was lost is no reading and is refused at once.
void TVes_Form::Button2Click() {
    if (Recording()) return;
    if (ExtText2->LiveValueMissing()) return TheDialogs().Inform(LinkWatch::NothingToRecord);
    if (!TheDialogs().Ask(kUnloadedQuestion)) return;
    const bool byPressure = TheCraneConfig().byPressure;
    const NodeFlags cells = CellsToRecord(byPressure, PaintedNodes());
    Button2->setEnabled(false);
    offsetSampler_->Start(
        kRecordingMeasurements,
        [byPressure](const CraneState& live) { return byPressure ? live.NetPressureVolts : live.PressureVolts; },
        [this](const LiveSample& sample) { Button2->setText(LiveSampler::Counting(sample)); },
        [this, cells](const LiveSample& sample) { OffsetsSampled(cells, sample); });
}

// A signal of a recorder that stopped answering, one that still moves, or one
// read while the boom left its node records nothing; a crane that looks loaded
// is asked about once more, with the figures and No as the answer that Enter
// gives.
void TVes_Form::OffsetsSampled(const NodeFlags& cells, const LiveSample& signal) {
    EndSampling();
    UpdateCellStates();
    const bool byPressure = TheCraneConfig().byPressure;
    switch (JudgeSample(signal, kSteadyLoadVolts, byPressure ? BoomMustStand::Still : BoomMustStand::No)) {
        case SampleVerdict::Lost: return TheDialogs().Inform(LinkWatch::NothingToRecord);
        case SampleVerdict::Unsteady: return TheDialogs().Inform(LiveSampler::UnsteadyVoltage(signal, kSteadyLoadVolts));
        case SampleVerdict::BoomMoved: return TheDialogs().Inform(kBoomLeftTheNode);
        case SampleVerdict::Steady: break;
    }
    if (BoomLeftTheCells(byPressure, cells, SelectableNodes())) return TheDialogs().Inform(kBoomLeftTheNode);
    const long double mean = signal.Mean();
    const QString doubt = UnloadedDoubt(mean, cells);
    if (!doubt.isEmpty() && !TheDialogs().AskDefaultNo(doubt)) return;
    const EditHistory::OneStep step(*History);
    QStringList recorded;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (cells[i][j]) {
                Cell(i, j).SetValue(mean);
                recorded << (byPressure ? GridNodeName(i, j) + ": " : QString()) + Cell(i, j).text().trimmed() + " V";
            }
    Announce(QStringLiteral("Смещение записано: ") + recorded.join(QStringLiteral("; ")));
}

// The button's use comes back with the cell states.
void TVes_Form::EndSampling() {
    offsetSampler_->Abandon();
    Button2->setText(RecordCaption);
}

// The calibration the live load is computed with, the offsets as the cells
// show them.
LoadCalibration TVes_Form::CurrentCalibration() const {
    const SettingsImage& image = Settings();
    const auto stored = [&image](std::uint16_t address) {
        return StoredNumber{image.GetReal24(address), IsErasedReal24(image, address)};
    };
    LoadCalibration calibration{.norm = stored(S::LoadNorm), .columns = matrixColumns_, .rows = matrixRows_};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            calibration.offsets[i][j] = {Cell(i, j).Value(), IsErasedReal24(image, S::LoadOffsets(i, j))};
            calibration.sensitivities[i][j] = stored(S::LoadSensitivities(i, j));
        }
    return calibration;
}

// Why the crane may not be unloaded, as a question naming each cell's point
// and its voltages; empty when there is no doubt.
QString TVes_Form::UnloadedDoubt(long double signal, const NodeFlags& cells) const {
    const CraneState& live = TheCraneState();
    const UnloadedCheck check = CheckUnloaded(CurrentCalibration(), cells, signal, live.LoadPercent, live.Capacity);
    const auto fixed = [](long double v, int decimals) { return QString::number(static_cast<double>(v), 'f', decimals); };
    QString reasons;
    switch (check.doubt) {
        case OffsetDoubt::None: return {};
        case OffsetDoubt::LoadShown:
            reasons = QStringLiteral("Сейчас показывается груз %1 т (%2 % грузоподъёмности).")
                          .arg(fixed(live.Load, 1), fixed(live.LoadPercent, 0));
            break;
        case OffsetDoubt::ReadingShifts:
            reasons = QStringLiteral("Новое смещение сдвигает показание веса на %1 т (%2 % грузоподъёмности).")
                          .arg(fixed(check.shift, 1), fixed(check.shiftPercent, 0));
            break;
    }
    const bool byPressure = TheCraneConfig().byPressure;
    QString figures;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (!cells[i][j]) continue;
            const long double before = Cell(i, j).Value();
            const QString point = byPressure ? QStringLiteral("Точка ") + GridNodeName(i, j) : QStringLiteral("Смещение");
            figures += QStringLiteral("\n%1: %2 V вместо %3 V.").arg(point, fixed(signal, 2), fixed(before, 2));
        }
    return reasons + QStringLiteral(" Кран точно без груза?\n") + figures;
}

}  // namespace kbln
