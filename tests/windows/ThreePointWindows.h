// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three calibration windows of boom length, boom angle and azimuth as
// their suites reach them, with the image they edit, the mark of a recording
// and the answer to a close that finds the voltages out of order.

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

#include "settings/AT24WP_Fun.h"
#include "windows/Forms.h"
#include "windows/Just_Azimut_.h"
#include "windows/Just_Dlina_.h"
#include "windows/Just_Ugol_.h"
#include "windows/ThreePointForm.h"

namespace kbln::test {

using Form = TThreePointForm;
using Bytes = std::array<std::uint8_t, SettingsImage::Size>;

inline Form* Length() { return TheForms().Just_Dlina_Form; }
inline Form* Angle() { return TheForms().Just_Ugol_Form; }
inline Form* Azimuth() { return TheForms().Just_Azimut_Form; }

inline const QString kRepeat = QStringLiteral("Юстировка выполнена неправильно ! Повторите !");
inline const QColor kAqua(0, 255, 255);

inline QColor Background(const QWidget& edit) { return edit.palette().color(QPalette::Base); }

}  // namespace kbln::test
