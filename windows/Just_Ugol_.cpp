// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Just_Ugol_.h"

#include "settings/Layout.h"

namespace kbln {

namespace {

using namespace SettingsAddr;

// The angle points follow the three length points: 9, 12 and 15 bytes after them.
constexpr ThreePointDefinition kAngle{
    .caption = "Юстировка угла стрелы",
    .volts = &CraneState::AngleVolts,
    .measured = &CraneState::BoomAngle,
    .measuredLabel = "Угол стрелы:",
    .format = "##0.0°",
    .references = ReferencePoints::Shown,
    .firstReference = Real24At(LengthPoints, AnglePoints - LengthPoints),
    .voltageBase = AnglePointVolts,
    .voltageMax = {9999, 999, 9999},
    .tolerances = ToleranceChannel::Angle,
    .confirmation = "Вы уверены в правильности угла стрелы ?",
    .recordedColour = RecordedColour::AsWritten,
    .placesItself = false,
    .picture = &kBoomAngleDrawing,
};

}  // namespace

// The angles are addressed from LengthPoints, not from AnglePoints: three lengths of 3 bytes each
// put the first angle at offset 9. kAngle gives no closedBy, so that member takes the default of
// ThreePointDefinition; a crane change meant to close this window has to be named there.
TJust_Ugol_Form::TJust_Ugol_Form(QWidget* parent) : TThreePointForm(kAngle, parent) {}

}  // namespace kbln
