// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calibration check window: the live boom length, angle, radius,
// azimuth, load, rated capacity and load percentage side by side, every
// 300 ms, the way to the load chart view, and the verification with
// weighed loads beside them.

#include <QLabel>
#include <QPushButton>

#include "widgets/ExtText.h"
#include "windows/TopWindow.h"
#include "windows/VerificationGroup.h"

namespace kbln {

class TTest_Form : public TopWindow {
public:
    explicit TTest_Form(QWidget* parent = nullptr);

    TExtText* ExtText1;    // boom length
    TExtText* ExtText2;    // boom angle; its query also follows the azimuth switch
    TExtText* ExtText3;    // radius
    TExtText* ExtText7;    // azimuth
    TExtText* ExtText4;    // load
    TExtText* ExtText5;    // rated capacity
    TExtText* ExtText6;    // load percentage
    QLabel* Label7;        // "Азимут:"
    QPushButton* Button1;  // "ЗАКРЫТЬ"
    QPushButton* Button2;  // "Загрузка": the load chart view
    VerificationGroup* GroupBox1;  // "Поверка контрольным грузом"

    // The query of ExtText2: the boom angle, and the azimuth row greyed while
    // no azimuth sensor is fitted.
    void QueryAngle(long double& value);

protected:
    void Shown() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FollowAzimuthSwitch();
    void Button2Click();
};

}  // namespace kbln
