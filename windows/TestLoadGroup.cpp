// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/TestLoadGroup.h"

#include <QVBoxLayout>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdint>

#include "measure/CapacityCurve.h"
#include "measure/CraneState.h"
#include "settings/AT24WP_Fun.h"
#include "settings/FieldLimits.h"
#include "settings/Layout.h"
#include "windows/Announcer.h"
#include "windows/Bindings.h"
#include "windows/Dialogs.h"
#include "windows/Forms.h"
#include "windows/Geometry_.h"

namespace kbln {

namespace {

namespace S = SettingsAddr;

const QString kNoResultYet = QStringLiteral("Результат измерения контрольного груза");
const QString kNoMass = QStringLiteral("Введите массу контрольного груза.");
const QString kLinkLost = QStringLiteral("НЕТ СВЯЗИ С РЕГИСТРАТОРОМ\n\nИзмерения контрольного груза нет: ничего не изменено.");
const QString kBoomMoved =
    QStringLiteral("Стрела ушла из точки юстировки, пока измерялся контрольный груз. Ничего не изменено.");

// The cast is for QString::number, which takes no long double. It rounds the shown text only, and
// the sums go on in long double. The decimal mark is a point whatever the system's locale.
QString Fixed(long double v, int decimals) { return QString::number(static_cast<double>(v), 'f', decimals); }

// Ends without a full stop so that it fits inside a longer sentence: Finish adds the stop itself,
// while Refused puts the figures in the middle of its messages.
QString Figures(const LiveSample& r) {
    return QStringLiteral("среднее %1 ± %2 т (%3…%4 т, измерений: %5)")
        .arg(Fixed(r.Mean(), 2), Fixed(r.Spread(), 2), Fixed(r.Lowest(), 2), Fixed(r.Highest(), 2))
        .arg(r.Count());
}

// The nine sensitivities' bytes, as the image holds them.
using MatrixBytes = std::array<std::array<std::uint8_t, 3>, 9>;

// Raw bytes rather than values, so that a comparison is exact and putting them back cannot round
// anything. Cell k is length point k / 3 and angle point k % 3: k = 5 is length 1, angle 2.
MatrixBytes SensitivityBytes(const SettingsImage& image) {
    MatrixBytes bytes{};
    for (int k = 0; k < 9; ++k)
        std::copy_n(image.Bytes().begin() + S::LoadSensitivities(k / 3, k % 3), 3, bytes[k].begin());
    return bytes;
}

// A change as any other: the settings are modified and pending again.
void RestoreSensitivityBytes(SettingsImage& image, const MatrixBytes& bytes) {
    for (int k = 0; k < 9; ++k)
        std::copy(bytes[k].begin(), bytes[k].end(), image.Bytes().begin() + S::LoadSensitivities(k / 3, k % 3));
    // The bytes went in directly through Bytes(), so the flags are raised by hand. The status bar
    // reads both on its timer and shows the unsaved and unwritten marks from them.
    image.SettingsModified = image.SettingsPending = true;
}

// The boom window's sensitivities that hold other bytes now than `left`.
QStringList CellsChangedSince(const MatrixBytes& left) {
    const SettingsImage& image = Settings();
    const MatrixBytes now = SensitivityBytes(image);
    QStringList changed;
    // Bytes decide whether a cell changed, but the text gives the value the image holds now, not
    // the one it was left with.
    for (int k = 0; k < 9; ++k)
        if (now[k] != left[k])
            changed << QStringLiteral("«Стрела крана», чувствительность в точке %1: %2")
                           .arg(GridNodeName(k / 3, k % 3), Fixed(image.GetReal24(S::LoadSensitivities(k / 3, k % 3)), 3));
    return changed;
}

// False when no node is set, which is also what the window reports when the load is measured by
// the rope force.
bool Any(const NodeFlags& nodes) {
    return std::ranges::any_of(nodes, [](const auto& row) { return std::ranges::any_of(row, [](bool b) { return b; }); });
}

}  // namespace

// The points are read from the image at each call, so a name follows the grid as it is set now; an
// index is 0 to 2.
QString GridNodeName(int i, int j) {
    const SettingsImage& image = Settings();
    return Fixed(image.GetReal24(S::Point(S::LengthPoints, i)), 2) + QStringLiteral(" м, ") +
           Fixed(image.GetReal24(S::Point(S::AnglePoints, j)), 1) + QStringLiteral("°");
}

// `window` is moved from here, so the body must use window_ alone. The edit and the history it
// points to belong to the caller and must outlive the group's use of them; the sampler is a child
// of the group and goes with it.
TestLoadGroup::TestLoadGroup(QWidget* parent, Window window)
    : QGroupBox(QStringLiteral("Контрольный груз"), parent), window_(std::move(window)), sampler_(new LiveSampler(this)) {
    NameControl(*this, "GroupBox8", title());
    SpinExtEdit2 = new TSpinExtEdit(this);
    NameControl(*SpinExtEdit2, "SpinExtEdit2", QStringLiteral("Контрольный груз, т"));
    SpinExtEdit2->Load({.ValueFormat = QStringLiteral("####0.00 T"), .ValueMin = 0, .ValueMax = 1000, .Value = 0});
    SpinExtEdit2->SetValueStep(0.1L);
    SpinExtEdit2->setFixedSize(121, 25);
    Label12 = MakeLabel(this, "Label12", SpinExtEdit2->accessibleName());
    Label12->setBuddy(SpinExtEdit2);
    Button3 = MakeButton(this, "Button3", QStringLiteral("Нормировать"));
    Button4 = MakeButton(this, "Button4", QStringLiteral("Уточнить чувствительность"));
    Label11 = MakeLabel(this, "Label11", QString());
    Label11->setWordWrap(true);
    Label11->setFocusPolicy(Qt::TabFocus);
    // Gives the empty label its accessible name before a first measurement.
    Tell({});
    connect(Button3, &QPushButton::clicked, this, [this] { Start(Use::Normalise); });
    connect(Button4, &QPushButton::clicked, this, [this] { Start(Use::Refine); });

    // A column beside the recording group: the mass, the two buttons, and
    // under them what the last measurement gave.
    auto* column = new QVBoxLayout(this);
    column->addWidget(Label12);
    column->addWidget(SpinExtEdit2);
    column->addWidget(Button3);
    column->addWidget(Button4);
    // The label takes the spare height and keeps its text at the top, so the controls above stay
    // put as the result grows.
    column->addWidget(Label11, 1, Qt::AlignTop);
    // A wrapping label could otherwise be squeezed into a very narrow column.
    Label11->setMinimumWidth(Button4->sizeHint().width());
    EnableButtons();
}

// A screen reader reads the result as the label's name.
void TestLoadGroup::Tell(const QString& text) {
    Label11->setText(text);
    Label11->setAccessibleName(text.isEmpty() ? kNoResultYet : text);
}

// Only whether the boom is at some node is kept, for Button4. Which nodes those are is asked
// afresh in Start.
void TestLoadGroup::FollowBoom(const NodeFlags& atNodes) {
    atNode_ = Any(atNodes);
    EnableButtons();
}

// To be called after each change of Measuring() or atNode_, since nothing else brings the controls
// into line. The mass is locked during a measurement because Refused and Finish read it again from
// the edit.
void TestLoadGroup::EnableButtons() {
    SpinExtEdit2->setEnabled(!Measuring());
    Button3->setEnabled(!Measuring());
    Button4->setEnabled(!Measuring() && atNode_);
}

// The readings begin with the next measurement.
void TestLoadGroup::Start(Use use) {
    const long double mass = SpinExtEdit2->Value();
    // Written as a negation so that a value that is not a number is refused too. Zero stops here
    // and gets the plain request for a mass, not the message about a load too light.
    if (!(mass > 0)) return TheDialogs().Inform(kNoMass);
    if (mass < kLightestTestLoad)
        return TheDialogs().Inform(QStringLiteral("Контрольный груз %1 т слишком лёгок: его разброс не различить в "
                                                  "сотых долях тонны. Возьмите груз не легче %2 т.")
                                       .arg(Fixed(mass, 2), Fixed(kLightestTestLoad, 2)));
    if (TheCraneState().Stale) return TheDialogs().Inform(kLinkLost);
    // A crane whose capacity table names no capacity yet is not judged by it.
    const long double largest = LargestCapacity();
    if (largest > 0 && mass > largest)
        return TheDialogs().Inform(QStringLiteral("Масса контрольного груза %1 т больше наибольшей "
                                                  "грузоподъёмности крана (%2 т): проверьте введённую массу.")
                                       .arg(Fixed(mass, 2), Fixed(largest, 2)));
    // Kept for the end of the measurement: Refused compares the boom's nodes with these, and
    // Refine works on these.
    nodesAtStart_ = window_.nodesAtBoom();
    Tell(QStringLiteral("Измерение…"));
    // The buttons go out of use meanwhile: the focus waits on the result,
    // rather than passing on to whatever control follows them.
    if (Button3->hasFocus() || Button4->hasFocus()) Label11->setFocus(Qt::OtherFocusReason);
    // The sampler takes three functions: what to read from the live state, what to show while it
    // counts, and what to do at the end. `use` is captured by value because Finish runs after this
    // call has returned.
    sampler_->Start(
        kTestLoadMeasurements, [](const CraneState& live) { return live.Load; },
        [this](const LiveSample& loads) { Tell(LiveSampler::Counting(loads)); },
        [this, use](const LiveSample& loads) { Finish(use, loads); });
    // After the sampler's start, since Measuring() asks the sampler, and after the focus has
    // moved, since a disabled button cannot keep it.
    EnableButtons();
}

void TestLoadGroup::Abandon() {
    // With nothing under way the last result stays in the label; only a measurement broken off
    // clears it.
    if (!Measuring()) return;
    sampler_->Abandon();
    Tell({});
    EnableButtons();
}

void TestLoadGroup::Finish(Use use, const LiveSample& loads) {
    readings_ = loads;
    // Done before the returns below, so the controls come back on each path. It relies on the
    // sampler no longer counting as sampling when it calls Finish.
    EnableButtons();
    if (loads.Lost()) {
        Tell({});
        return TheDialogs().Inform(kLinkLost);
    }
    // Shown before the judgement, so the figures stay in the label after a refusal too. Normalise
    // and Refine add their changes to this text.
    Tell(Figures(readings_) + '.');
    if (Refused(use)) return;
    // What the reading must be multiplied by to show the mass: 10 t on the hook read as 8 t gives
    // 1.25.
    const long double factor = SpinExtEdit2->Value() / readings_.Mean();
    // Must be a named object that lives to the end of the function: all that the branch below
    // changes then counts as one step to take back.
    const EditHistory::OneStep step(*window_.history);
    if (use == Use::Normalise)
        Normalise(factor);
    else
        Refine(factor);
    // Last, so that the figures and the changes are spoken as one text.
    Announce(Label11->text());
}

// A swinging or unseen load, or a boom that moved or left its node, changes
// nothing; an implausible one only when the engineer says so.
bool TestLoadGroup::Refused(Use use) const {
    const long double mass = SpinExtEdit2->Value();
    // Normalising does not depend on the node, so only a refinement is tied to it. Any difference
    // in the flags refuses, even when the boom now stands at another node.
    if (use == Use::Refine && window_.nodesAtBoom() != nodesAtStart_) {
        TheDialogs().Inform(kBoomMoved);
        return true;
    }
    const long double plausible = use == Use::Normalise ? kPlausibleNormFactor : kPlausibleNodeFactor;
    switch (JudgeTestLoad(readings_, mass, plausible)) {
        case TestLoadVerdict::NotSeen:
            TheDialogs().Inform(QStringLiteral("Контрольный груз не виден: %1. Ничего не изменено.").arg(Figures(readings_)));
            return true;
        case TestLoadVerdict::Swinging:
            // The 2 % is written out in the text while the tonnes come from kSteadySpreadShare, so
            // the two have to be changed together.
            TheDialogs().Inform(QStringLiteral("Груз качается или кран движется: %1; разброс %2 т больше 2 % "
                                               "контрольного груза (%3 т). Ничего не изменено.")
                                    .arg(Figures(readings_), Fixed(readings_.Spread(), 2),
                                         Fixed(kSteadySpreadShare * mass, 2)));
            return true;
        case TestLoadVerdict::BoomMoved:
            TheDialogs().Inform(QStringLiteral("Стрела двигалась, пока измерялся контрольный груз: длина изменилась "
                                               "на %1 м, угол на %2°. Ничего не изменено.")
                                    .arg(Fixed(readings_.LengthTravel(), 2), Fixed(readings_.AngleTravel(), 1)));
            return true;
        // Another load than the one typed, or none, is the likely cause; a new
        // crane whose normalisation was never found is the other one, so the
        // engineer is asked, No the default, rather than refused.
        case TestLoadVerdict::Implausible:
            // The answer is turned round: Yes means not refused. The factor shown is the one
            // Finish will apply, so 10 t read as 5 t asks about 2.00.
            return !TheDialogs().AskDefaultNo(
                QStringLiteral("Показание веса пришлось бы умножить на %1: контрольный груз не тот или не висит? "
                               "Масса %2 т, %3. Изменить всё равно (только если нормировка веса ещё не найдена)?")
                    .arg(Fixed(mass / readings_.Mean(), 2), Fixed(mass, 2), Figures(readings_)));
        case TestLoadVerdict::Lost:  // told before
        case TestLoadVerdict::Steady: break;
    }
    return false;
}

void TestLoadGroup::Normalise(long double factor) {
    TSpinExtEdit& norm = *window_.loadNorm;
    const long double before = norm.Value();
    // A factor of 1.25 takes 1.200 to 1.500. The message reads the value back from the edit, so it
    // tells what the edit holds, not what was asked of it.
    norm.SetValue(before * factor);
    Tell(Label11->text() + QStringLiteral(" Нормировка веса %1 → %2.").arg(Fixed(before, 3), Fixed(norm.Value(), 3)));
}

// The nodes' sensitivities live in the boom window's matrix; a node refined
// there is marked as a recorded offset is marked here. The matrix and the
// marks as they were are the way back.
void TestLoadGroup::Refine(long double factor) {
    SettingsImage& image = Settings();
    TGeometry_Form& boom = *TheForms().Geometry_Form;
    Sensitivities now{{}, window_.loadNorm->Value()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) now.nodes[i][j] = image.GetReal24(S::LoadSensitivities(i, j));
    // Taken before the loop writes anything; the way back depends on it.
    const MatrixBytes before = SensitivityBytes(image);
    const NodeFlags marksBefore = boom.RefinedMarks();
    const Sensitivities next = RefineAtNodes(now, nodesAtStart_, factor);
    QString told = Label11->text();
    NodeFlags marks = boom.RefinedMarks();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cells that did not change are not rewritten and keep their exact bytes. The result
            // is held within the field's limits, and the message below reads it back from the
            // image, so a clamped value is told as stored.
            if (next.nodes[i][j] != now.nodes[i][j])
                image.PutReal24(S::LoadSensitivities(i, j),
                                std::clamp(next.nodes[i][j], Limits::LoadSensitivity.min, Limits::LoadSensitivity.max));
            // Marks only add up: a node refined earlier stays marked.
            marks[i][j] = marks[i][j] || nodesAtStart_[i][j];
            // The reference node is left out here because its correction is told below as a change
            // of the load normalisation.
            if (nodesAtStart_[i][j] && (i != kReferenceLength || j != kReferenceAngle))
                told += QStringLiteral(" Точка %1: чувствительность %2 → %3.")
                            .arg(GridNodeName(i, j), Fixed(now.nodes[i][j], 3), Fixed(image.GetReal24(S::LoadSensitivities(i, j)), 3));
        }
    if (next.loadNorm != now.loadNorm) {
        window_.loadNorm->SetValue(next.loadNorm);
        told += QStringLiteral(" Точка %1 (опорная): нормировка веса %2 → %3.")
                    .arg(GridNodeName(kReferenceLength, kReferenceAngle), Fixed(now.loadNorm, 3),
                         Fixed(window_.loadNorm->Value(), 3));
    }
    Tell(told);
    boom.SetRefinedMarks(marks);
    // The history keeps both functions after this call, so the bytes and marks are captured by
    // value; the boom window is held by reference and must outlive them. They cover the matrix and
    // its marks only, since the load normalisation went through its own edit. `left` is taken
    // here, after the writes, so that only later edits count as changes.
    window_.history->NoteBeyondTheEdits(
        [&boom, before, marksBefore] {
            RestoreSensitivityBytes(Settings(), before);
            boom.SetRefinedMarks(marksBefore);
        },
        [left = SensitivityBytes(image)] { return CellsChangedSince(left); });
}

}  // namespace kbln
