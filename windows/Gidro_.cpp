// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Gidro_.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QShowEvent>

#include "settings/AT24WP_Fun.h"
#include "settings/CraneConfig.h"
#include "settings/Layout.h"
#include "windows/Bindings.h"
#include "windows/CraneChanges.h"

namespace kbln {

namespace {

using namespace SettingsAddr;
using Form = TGidro_Form;

const EditBinding<Form> kEdits[] = {
    // control              name              human name         field               format, limits, step
    {&Form::SpinExtEdit19, "SpinExtEdit19", "Шток /поршень:", Real24At(RodRatio),
     {"#####0.00 ", 0.000001L, 1.0L, 0.01L}},
};

}  // namespace

std::span<const EditBinding<TGidro_Form>> TGidro_Form::Edits() { return kEdits; }

TGidro_Form::TGidro_Form(QWidget* parent) : TopWindow(QStringLiteral("Гидроцилиндр"), parent) {
    CheckBox1 = new QCheckBox(QStringLiteral("Компенсировать давление в штоке"), this);
    NameControl(*CheckBox1, "CheckBox1", CheckBox1->text());
    Label25 = new QLabel(QStringLiteral("Шток /поршень:"), this);
    NameControl(*Label25, "Label25", Label25->text());
    BindEdits(*this, this, kEdits);
    SpinExtEdit19->setFixedSize(SpinExtEdit19->size());  // its font follows its height
    Button1 = MakeCloseButton(this, "Button1");

    auto* grid = new QGridLayout(this);
    grid->addWidget(CheckBox1, 0, 0, 1, 2);
    grid->addWidget(Label25, 1, 0);
    grid->addWidget(SpinExtEdit19, 1, 1);
    grid->addWidget(Button1, 2, 0, 1, 2, Qt::AlignHCenter);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The ratio's init is the whole state of the window; the ratio itself is
    // read only while the compensation is on, otherwise the edit shows 0.
    SpinExtEdit19->onInit = [this, readRatio = SpinExtEdit19->onInit](QWidget* sender, std::int32_t cod,
                                                                       std::int32_t adr, long double& value) {
        if (FollowRodCompensation())
            readRatio(sender, cod, adr, value);
        else
            value = 0.0L;
    };
    // Ticking or unticking from the init counts as a click, as the engineer's does.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool ticked) { CheckBox1Click(ticked); });
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
}

// The init rewrites the compensation byte through the box's handler: showing
// the window keeps the change flags as they were.
void TGidro_Form::Shown() {
    CentreOnScreen(*this);
    ShowImage();
    Button1->setFocus();
}

void TGidro_Form::ShowImage() {
    const ChangeFlagsKept kept;
    SpinExtEdit19->InitOne();
    QCoreApplication::processEvents();
}

bool TGidro_Form::FollowRodCompensation() {
    const bool on = TheCraneConfig().rodSwitch;
    CheckBox1->setChecked(on);
    SpinExtEdit19->setEnabled(on);
    Label25->setEnabled(on);
    if (on) TheCraneChanges().Tell(CraneChange::RodCompensated);
    return on;
}

void TGidro_Form::CheckBox1Click(bool ticked) {
    Settings().PutByte(RodCompensation, ticked ? 255 : 0);
    SpinExtEdit19->InitOne();
}

}  // namespace kbln
