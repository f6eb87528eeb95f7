// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Just_Dlina_.h"

#include "settings/Layout.h"

namespace kbln {

namespace {

using namespace SettingsAddr;

// Describes the boom length calibration as data and hands it to the shared three-point form,
// adding no behaviour here. The reference lengths start at LengthPoints itself, at offset 0, while
// the voltages have a base address of their own.
constexpr ThreePointDefinition kLength{
    .caption = "Юстировка длины стрелы",
    .volts = &CraneState::LengthVolts,
    .measured = &CraneState::BoomLength,
    .measuredLabel = "Длина стрелы:",
    .format = "#####0.00 m",
    .references = ReferencePoints::Shown,
    .firstReference = Real24At(LengthPoints, 0),
    .voltageBase = LengthPointVolts,
    .voltageMax = {20, 20, 20},
    .tolerances = ToleranceChannel::Length,
    .confirmation = "Вы уверены в правильности длины стрелы ?",
    .recordedColour = RecordedColour::AsWritten,
    .placesItself = false,
    .picture = nullptr,
    .closedBy = CraneChange::ConstantLength,
};

}  // namespace

// kLength exists for the whole run, so the base form may refer to it at any time.
TJust_Dlina_Form::TJust_Dlina_Form(QWidget* parent) : TThreePointForm(kLength, parent) {}

}  // namespace kbln
