// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Just_Azimut_.h"

#include "settings/Layout.h"

namespace kbln {

namespace {

using namespace SettingsAddr;

// The azimuths follow the three voltages: 9, 12 and 15 bytes after the first.
constexpr ThreePointDefinition kAzimuth{
    .caption = "Юстировка азимута",
    .volts = &CraneState::AzimuthVolts,
    .measured = nullptr,
    .measuredLabel = "Азимут:",
    .format = "   ##0°",
    .references = ReferencePoints::Edited,
    .firstReference = Real24At(AzimuthPointVolts, AzimuthPoints - AzimuthPointVolts),
    .voltageBase = AzimuthPointVolts,
    .voltageMax = {9999, 9999, 9999},
    .tolerances = ToleranceChannel::Azimuth,
    .confirmation = "Вы уверены в правильности азимута ?",
    .recordedColour = RecordedColour::AquaAlways,
    .placesItself = true,
    .picture = &kSlewingAngleDrawing,
    .closedBy = CraneChange::NoAzimuth,
};

}  // namespace

// All that sets this window apart from the base form is in kAzimuth: it names no measured value of
// the crane state, and its reference points are edited rather than shown. The constant has static
// storage, so it outlives the window whether or not the base form keeps a reference to it.
TJust_Azimut_Form::TJust_Azimut_Form(QWidget* parent) : TThreePointForm(kAzimuth, parent) {}

}  // namespace kbln
