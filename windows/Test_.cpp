// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Test_.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>

#include "settings/CraneConfig.h"
#include "settings/Layout.h"
#include "windows/Bindings.h"
#include "windows/Forms.h"
#include "windows/Gist_.h"
#include "windows/MaxVesView_.h"
#include "windows/Unit1.h"

namespace kbln {

namespace {

using Form = TTest_Form;
// Shared by all the rows. As the angle's query also looks at the azimuth switch, it sets how soon
// a changed switch shows here as well.
constexpr int kQueryMs = 300;

// In the order the rows stand, top to bottom. The length and radius units are
// the Cyrillic "м", the load units the Latin "T".
const DisplayBinding<Form> kDisplays[] = {
    {.control = &Form::ExtText1, .name = "ExtText1", .label = "Длина стрелы:", .format = "#####0.00 м",
     .queryInterval = kQueryMs, .live = &CraneState::BoomLength},
    {.control = &Form::ExtText2, .name = "ExtText2", .label = "Угол  стрелы (от горизонта):", .format = "#####0°",
     .queryInterval = kQueryMs, .query = &Form::QueryAngle},
    {.control = &Form::ExtText3, .name = "ExtText3", .label = "Вылет стрелы:", .format = "#####0.00 м",
     .queryInterval = kQueryMs, .live = &CraneState::Radius},
    {.control = &Form::ExtText7, .name = "ExtText7", .label = "Азимут:", .format = "#####0°",
     .queryInterval = kQueryMs, .live = &CraneState::Azimuth},
    {.control = &Form::ExtText4, .name = "ExtText4", .label = "Вес груза:", .format = "#####0.00 T",
     .queryInterval = kQueryMs, .live = &CraneState::Load},
    {.control = &Form::ExtText5, .name = "ExtText5", .label = "Грузоподъемность крана:", .format = "#####0.00 T",
     .queryInterval = kQueryMs, .live = &CraneState::Capacity},
    {.control = &Form::ExtText6, .name = "ExtText6", .label = "Загрузка крана:", .format = "#####0 %",
     .queryInterval = kQueryMs, .live = &CraneState::LoadPercent},
};

}  // namespace

TTest_Form::TTest_Form(QWidget* parent) : TopWindow(QStringLiteral("  Проверка юстировки"), parent) {
    // Comes first: the loop below reads the display pointers through the same table.
    BindDisplays(*this, this, kDisplays);
    auto* rows = new QGridLayout;
    int row = 0;
    for (const DisplayBinding<Form>& b : kDisplays) {
        TExtText* display = this->*b.control;
        // Silent until the window is first shown.
        display->setEnabled(false);
        display->setAlignment(Qt::AlignCenter);
        display->setFixedSize(190, 25);
        auto* label = new QLabel(QString::fromUtf8(b.label), this);
        label->setBuddy(display);
        // Only this row's caption is kept, because FollowAzimuthSwitch greys it together with its
        // display.
        if (display == ExtText7) {
            Label7 = label;
            NameControl(*Label7, "Label7", label->text());
        }
        rows->addWidget(label, row, 0);
        // The row number moves on here, in its last use, so the caption and the display share a
        // row.
        rows->addWidget(display, row++, 1);
    }
    Button1 = MakeCloseButton(this, "Button1");
    Button2 = MakeButton(this, "Button2", QStringLiteral("Загрузка"));
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    GroupBox1 = new VerificationGroup(this);
    auto* layout = new QGridLayout(this);
    layout->addLayout(rows, 0, 0, Qt::AlignTop);
    layout->addLayout(buttons, 1, 0);
    layout->addWidget(GroupBox1, 0, 1, 2, 1);
    // Last, when the layout holds everything and its size hint is complete.
    setFixedSize(sizeHint());
}

// This row has a query instead of a plain live field so that each reading of the angle also checks
// the azimuth switch. The check hangs on a row that the switch never disables, so the azimuth can
// come back on while the window is open.
void TTest_Form::QueryAngle(long double& value) {
    value = TheCraneState().BoomAngle;
    FollowAzimuthSwitch();
}

void TTest_Form::FollowAzimuthSwitch() {
    const bool fitted = TheCraneConfig().azimuth;
    Label7->setEnabled(fitted);
    if (fitted) {
        ExtText7->setEnabled(true);
    } else {
        // Zeroed before it is disabled, so that the last azimuth does not stay on show for a crane
        // without the sensor.
        ExtText7->SetValue(0);
        ExtText7->setEnabled(false);
    }
}

void TTest_Form::Shown() {
    CentreOnScreen(*this);
    // Wakes the displays that the constructor left disabled. The order with the next call matters:
    // the other way round, the azimuth would end up enabled even where it is not fitted.
    TExtText::InitAll(*this);
    FollowAzimuthSwitch();  // the azimuth display's own init has just enabled it
}

// Stops what the window has running, the group first and then the displays, before the base class
// handles the closing. The calibration hold is released only when the other window that needs it
// is not open.
void TTest_Form::closeEvent(QCloseEvent* event) {
    GroupBox1->Abandon();
    TExtText::PassAll(*this);
    // The registration check keeps the calibration buttons off while it is open.
    if (!TheForms().Gist_Form->isVisible()) TheForms().Form1->HoldCalibration(false);
    TopWindow::closeEvent(event);
}

// The load chart view opens beside this window.
void TTest_Form::Button2Click() {
    // Moves this window to the top left to leave room for the chart.
    move(30, 20);
    TMaxVesView_Form& view = *TheForms().MaxVesView_Form;
    view.show();
    // A view that is already open may lie behind other windows, and show() alone would not bring
    // it forward.
    view.raise();
}

}  // namespace kbln
