// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/OP_Name_.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

#include "settings/AT24WP_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "windows/Bindings.h"

namespace kbln {

namespace {

using namespace SettingsAddr;

// Indexed by channel from 0, so the order must be that of the members filled in the constructor
// and of Edits(): k = 2 is "Edit3", channel 3 to the engineer.
const char* const kEditNames[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"};

QLineEdit* MakeNameEdit(QWidget* parent, int k) {
    auto* edit = new QLineEdit(QStringLiteral("+ABC"), parent);
    NameControl(*edit, kEditNames[k], QStringLiteral("Сообщение, канал %1").arg(k + 1));
    // The limit counts characters, and CP1251 holds each in one byte, so a text that fits here
    // also fits the same limit in closeEvent.
    edit->setMaxLength(ChannelNameMax);
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
    edit->setAlignment(Qt::AlignCenter);
    // Measured after the bold font is set, since bold letters may be wider than the regular ones.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 16);
    return edit;
}

}  // namespace

TOP_Name_Form::TOP_Name_Form(QWidget* parent) : TopWindow(QStringLiteral("Датчики разовых команд"), parent) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Канал"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Сообщение"), this), 1, 0);
    // Addresses of the members, so that the loop can set them; with seven entries, ChannelCount
    // must not exceed 7.
    QLineEdit** members[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7};
    for (int k = 0; k < ChannelCount; ++k) {
        grid->addWidget(new QLabel(QString::number(k + 1), this), 0, k + 1, Qt::AlignHCenter);
        *members[k] = MakeNameEdit(this, k);
        grid->addWidget(*members[k], 1, k + 1);
        // textChanged also comes when the program calls setText, not only when the engineer types.
        connect(*members[k], &QLineEdit::textChanged, this, [this, k] { changed_[k] = true; });
    }
    Button1 = MakeCloseButton(this, "Button1");
    grid->addWidget(Button1, 2, 0, 1, ChannelCount + 1, Qt::AlignHCenter);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // The button goes through closeEvent, as the title bar's close does, so both store the edits.
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
}

std::array<QLineEdit*, 7> TOP_Name_Form::Edits() const { return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}; }

// A stored name longer than four characters (an erased record has 255) shows empty.
void TOP_Name_Form::Shown() {
    CentreOnScreen(*this);
    ShowImage();
}

// Text typed but not yet stored is replaced and its mark dropped.
void TOP_Name_Form::ShowImage() {
    const auto edits = Edits();
    for (int k = 0; k < ChannelCount; ++k)
        edits[k]->setText(QString::fromStdString(Cp1251ToUtf8(Settings().GetString(ChannelName(k), ChannelNameMax))));
    // Must follow the loop: setText has just marked each channel whose text it changed, and
    // closeEvent would write those back.
    changed_.fill(false);
}

// Only the channels the engineer edited are written: a name that cannot be
// read keeps its stored bytes otherwise.
void TOP_Name_Form::closeEvent(QCloseEvent* event) {
    const auto edits = Edits();
    // A text changed and then typed back still counts as edited.
    for (int k = 0; k < ChannelCount; ++k)
        if (changed_[k])
            Settings().PutString(ChannelName(k), Utf8ToCp1251(edits[k]->text().toStdString()), ChannelNameMax);
    event->accept();
}

}  // namespace kbln
