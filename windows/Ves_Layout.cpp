// SPDX-License-Identifier: GPL-3.0-or-later
// The weight calibration window's layout: its groups built around the bound
// controls, and the part of the matrix on show for the boom type and the load
// method.
#include "windows/Ves_.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <initializer_list>

#include "settings/CraneConfig.h"

namespace kbln {

namespace {

// The seventh letter of the first caption is a Latin a, as the recorder's own tool has it.
const QString kOffsetsTitle = QString::fromUtf8("Матриц" "a" " смещений");
const QString kConstantLengthTitle = QStringLiteral("Матрица давл.");
const QString kSingleOffsetTitle = QStringLiteral("Смещение");

}  // namespace

const QString TVes_Form::RecordCaption = QStringLiteral("ЗАПИСАТЬ !");

// The live values above, the recording and the test load beside each other,
// the load and the buttons below.
void TVes_Form::LayOut() {
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BuildLoad());
    bottom->addStretch();
    bottom->addWidget(History->Button(), 0, Qt::AlignBottom);
    bottom->addWidget(Button1, 0, Qt::AlignBottom);
    GroupBox8 = new TestLoadGroup(this, {[this] { return SelectableNodes(); }, Ves_Norm, History});
    auto* middle = new QHBoxLayout;
    middle->addWidget(BuildRecording(), 0, Qt::AlignLeft);
    middle->addWidget(GroupBox8);
    auto* root = new QVBoxLayout(this);
    root->addWidget(BuildLiveValues());
    root->addLayout(middle);
    root->addLayout(bottom);
    root->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TVes_Form::BuildLiveValues() {
    GroupBox1 = MakeGroup(this, "GroupBox1", QStringLiteral("Текущие значения"));
    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(MakeLabel(GroupBox1, "Label1", "Длина стрелы:", ExtText1), 0, 0);
    grid->addWidget(ExtText1, 0, 1);
    grid->addWidget(MakeLabel(GroupBox1, "Label2", "Угол стрелы:", ExtText3), 0, 2);
    grid->addWidget(ExtText3, 0, 3);
    grid->addWidget(MakeLabel(GroupBox1, "Label3", "Текущее давление в гидроцилиндре: (условное):", ExtText2), 1, 0,
                    1, 3);
    grid->addWidget(ExtText2, 1, 3);
    grid->setColumnStretch(4, 1);
    return GroupBox1;
}

// The angle points stand left of the matrix, one a row; the length points
// above it, one a column; so each cell sits at its two points.
QWidget* TVes_Form::BuildRecording() {
    GroupBox2 = MakeGroup(this, "GroupBox2", QStringLiteral("Кран без нагрузки !"));
    auto* grid = new QGridLayout(GroupBox2);

    GroupBox3 = MakeGroup(GroupBox2, "GroupBox3", QStringLiteral("Длина стрелы"));
    const auto lengthLabels = LayOutLengthPoints(*GroupBox3, {"Label4", "Label5", "Label6"}, {Dlmin, Dlmid, Dlmax});
    Label4 = lengthLabels[0];
    Label5 = lengthLabels[1];
    Label6 = lengthLabels[2];

    GroupBox4 = MakeGroup(GroupBox2, "GroupBox4", QStringLiteral("Угол"));
    auto* angles = new QGridLayout(GroupBox4);
    const char* angleLabels[][2] = {{"Label7", "Мин."}, {"Label8", "Сред."}, {"Label9", "Макс."}};
    for (int j = 0; j < 3; ++j) {
        TExtText* point = &AnglePoint(j);
        angles->addWidget(MakeLabel(GroupBox4, angleLabels[j][0], angleLabels[j][1], point), j, 0);
        angles->addWidget(point, j, 1);
    }

    GroupBox5 = MakeGroup(GroupBox2, "GroupBox5", kOffsetsTitle);
    auto* matrix = new QGridLayout(GroupBox5);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) matrix->addWidget(&Cell(i, j), j, i);

    Button2 = MakeButton(GroupBox2, "Button2", RecordCaption);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    grid->addWidget(GroupBox3, 0, 1, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(GroupBox4, 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(GroupBox5, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(Button2, 2, 0, 1, 2);
    return GroupBox2;
}

QWidget* TVes_Form::BuildLoad() {
    auto* block = new QWidget(this);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    GroupBox6 = MakeGroup(block, "GroupBox6", QStringLiteral("Вес груза"));
    auto* load = new QGridLayout(GroupBox6);
    load->addWidget(Y, 0, 0);
    load->addWidget(MakeLabel(GroupBox6, "Label10", "Нормировка веса", Ves_Norm), 0, 1, Qt::AlignRight);
    load->addWidget(Ves_Norm, 0, 2);
    GroupBox7 = MakeGroup(block, "GroupBox7", QStringLiteral("Вес крюка"));
    (new QHBoxLayout(GroupBox7))->addWidget(SpinExtEdit1);
    row->addWidget(GroupBox6);
    row->addWidget(GroupBox7);
    return block;
}

void TVes_Form::ApplyBoomTypeLayout() {
    const bool telescopic = TheCraneConfig().telescopic;
    matrixColumns_ = telescopic ? 3 : 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Dlmid, Dlmax, Label4, Label5, Label6}) w->setVisible(telescopic);
    GroupBox5->setTitle(telescopic ? kOffsetsTitle : kConstantLengthTitle);
    ShowMatrix();
}

// The caption and the length group follow the method only here, when the window is shown.
void TVes_Form::ApplyMethodLayout() {
    const bool byPressure = TheCraneConfig().byPressure;
    GroupBox5->setTitle(byPressure ? kOffsetsTitle : kSingleOffsetTitle);
    GroupBox3->setVisible(byPressure);
    GroupBox4->setVisible(byPressure);
    matrixRows_ = byPressure ? 3 : 1;
    if (!byPressure) matrixColumns_ = 1;
    ShowMatrix();
}

void TVes_Form::ShowLoadMethod(bool byPressure) {
    GroupBox4->setVisible(byPressure);
    matrixRows_ = byPressure ? 3 : 1;
    ShowMatrix();
}

void TVes_Form::ShowMatrix() {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Cell(i, j).setVisible(i < matrixColumns_ && j < matrixRows_);
}

}  // namespace kbln
