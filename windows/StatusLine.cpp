// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/StatusLine.h"

#include <QFileInfo>
#include <QBoxLayout>
#include <QStatusBar>

#include "link/ClockRecord.h"
#include "link/Commands.h"
#include "link/Pribor_Fun.h"
#include "settings/AT24WP_Fun.h"
#include "windows/Bindings.h"
#include "windows/Forms.h"
#include "windows/Info_.h"
#include "windows/LinkWatch.h"
#include "windows/Unit1.h"

#ifndef _WIN32
#include "link/PortNames.h"
#endif

namespace kbln {

namespace {

// How often the bar looks at the flags: an edit in any window shows within this.
constexpr int kRefreshMs = 250;
// What each row leaves for its longest text: the crane beside the port, the
// version and the link; the last transfer beside the two marks.
constexpr int kCraneWidth = 260;
constexpr int kDoneWidth = 340;

QLabel* AddField(QBoxLayout* row, const char* name, const QString& title, int stretch = 0) {
    auto* label = new QLabel(row->parentWidget());
    NameControl(*label, name, title);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFocusPolicy(Qt::TabFocus);  // a screen reader reads each field in its turn after the buttons
    row->addWidget(label, stretch);
    return label;
}

QHBoxLayout* AddRow(QVBoxLayout* rows) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    rows->addLayout(row);
    return row;
}

// A long text loses its middle to fit `width` (none: whole); its tip and
// its accessible name hold it whole. Each text names what it tells ("Кран:
// ...", "Связь есть"), so a screen reader hears it as it stands. The bar is
// shown afresh four times a second: only a change reaches the label, so that
// a screen reader is not told of a new name each time.
void ShowText(QLabel& label, const QString& text, int width = 0) {
    if (label.accessibleName() == text) return;
    label.setText(width ? label.fontMetrics().elidedText(text, Qt::ElideMiddle, width) : text);
    label.setToolTip(width ? text : QString());
    label.setAccessibleName(text);
}

// What is not as it should be stands out in colour too, but its words say it first.
void ShowWarning(QLabel& label, bool warning) {
    const QString style = warning ? QStringLiteral("color: #a00000; font-weight: bold;") : QString();
    if (label.styleSheet() != style) label.setStyleSheet(style);
}

void ShowMark(QLabel& mark, bool changed, const QString& changedText, const QString& unchangedText) {
    ShowText(mark, changed ? changedText : unchangedText);
    ShowWarning(mark, changed);
}

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

const QString StatusLine::Caption = QStringLiteral("Юстировка регистратора параметров КБ-ЛН-04");
const QString StatusLine::FileUnchanged = QStringLiteral("Файл: изменений нет");
const QString StatusLine::FileChanged = QStringLiteral("Файл: не сохранено");
const QString StatusLine::RecorderUnchanged = QStringLiteral("Регистратор: изменений нет");
const QString StatusLine::RecorderChanged = QStringLiteral("Регистратор: не записано");
const QString StatusLine::LinkUp = QStringLiteral("Связь есть");
const QString StatusLine::LinkDown = QStringLiteral("НЕТ СВЯЗИ");
const QString StatusLine::LinkChecking = QStringLiteral("Проверка регистратора");
const QString StatusLine::LinkOther = QStringLiteral("Другой регистратор");
const QString StatusLine::LinkNotYet = QStringLiteral("Связь не установлена");

QString PortDevice(int number) {
#ifdef _WIN32
    (void)number;
    return {};
#else
    const QFileInfo entry(QString::fromStdString(ResolvePortPath(number)));
    if (entry.filePath().isEmpty()) return {};
    // A registered COMn is a link to the device: the device is what an engineer recognises.
    const QString device = entry.canonicalFilePath();
    return device.isEmpty() ? entry.filePath() : device;
#endif
}

StatusLine::StatusLine(QMainWindow& window) : QObject(&window), window_(window), timer_(new QTimer(this)) {
    QStatusBar& bar = *window.statusBar();
    auto* fields = new QWidget(&bar);
    auto* rows = new QVBoxLayout(fields);
    rows->setContentsMargins(4, 0, 4, 0);
    rows->setSpacing(0);
    QHBoxLayout* first = AddRow(rows);
    Port = AddField(first, "StatusPort", QStringLiteral("Порт"));
    Version = AddField(first, "StatusVersion", QStringLiteral("Версия регистратора"));
    Crane = AddField(first, "StatusCrane", QStringLiteral("Кран"), 1);
    Connection = AddField(first, "StatusLink", QStringLiteral("Связь"));
    QHBoxLayout* second = AddRow(rows);
    FileMark = AddField(second, "StatusFileMark", QStringLiteral("Сохранение в файле"));
    RecorderMark = AddField(second, "StatusRecorderMark", QStringLiteral("Запись в регистратор"));
    Done = AddField(second, "StatusDone", QStringLiteral("Последняя операция"), 1);
    bar.addWidget(fields, 1);
    bar.setSizeGripEnabled(false);
    ShowText(*Port, QStringLiteral("Порт: —"));
    ShowText(*Version, QStringLiteral("Регистратор: —"));
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
    timer_->start();
    Refresh();
}

void StatusLine::SetPort(int number) {
    const QString device = PortDevice(number);
    ShowText(*Port, QStringLiteral("Порт COM%1").arg(number) + (device.isEmpty() ? QString() : " (" + device + ")"));
}

void StatusLine::SetRecorderVersion(std::uint16_t version) {
    ShowText(*Version, QStringLiteral("Регистратор ") + QString::fromStdString(FormatVersion(version)));
}

void StatusLine::Tell(const QString& done) {
    const DateTime now = PcNow();
    const QString text = done + " " + TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
    ShowText(*Done, text, kDoneWidth);  // a long file name gives way, the time stays in sight
    Refresh();
}

void StatusLine::Refresh() {
    const SettingsImage& image = Settings();
    ShowMark(*FileMark, image.SettingsModified, FileChanged, FileUnchanged);
    ShowMark(*RecorderMark, image.SettingsPending, RecorderChanged, RecorderUnchanged);
    ShowText(*Connection, LinkWords());
    ShowWarning(*Connection, Connection->text() != LinkUp);
    const TInfo_Form* info = TheForms().Info_Form;
    const QString crane = info ? info->CraneName() : QString();
    ShowText(*Crane, QStringLiteral("Кран: ") + (crane.isEmpty() ? QStringLiteral("—") : crane), kCraneWidth);
    ShowTitle();
}

// The system puts the application title after a window's own unless the
// window's title ends with it; the lost-link title is that application
// title, so that "НЕТ СВЯЗИ" comes first and is never cut off. "*" leads, as
// in the editors that mark an unsaved document so. A screen reader's title
// command reads the title's words, without the mark, whose meaning the bar
// tells in words ("Файл: не сохранено").
void StatusLine::ShowTitle() {
    const QString words = Link().LinkLost ? LinkWatch::LostTitle() : Caption;
    const QString title = QStringLiteral("[*]") + words;
    if (window_.windowTitle() != title) window_.setWindowTitle(title);
    if (window_.accessibleName() != words) window_.setAccessibleName(words);
    window_.setWindowModified(Settings().SettingsModified);
}

QString StatusLine::LinkWords() const {
    const auto& link = Link();
    if (link.LinkLost) return LinkDown;
    if (!link.LinkOpen) return LinkNotYet;
    const TForm1* main = TheForms().Form1;
    if (main && main->LinkWatch1->Searching()) return LinkChecking;
    if (link.Identity.attached == RecorderIdentity::Attached::Other) return LinkOther;
    return LinkUp;
}

}  // namespace kbln
