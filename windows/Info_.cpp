// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Info_.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>

#include "link/Commands.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "windows/Bindings.h"
#include "windows/DateText.h"
#include "windows/Dialogs.h"
#include "windows/Forms.h"
#include "windows/SettingsFlows.h"
#include "windows/Unit1.h"

namespace kbln {

namespace {

using namespace StorageAddr;
constexpr int kEntryLimit = ServiceStringMax;  // 31 characters

// At most 31 characters can be typed, while a longer text stored earlier is
// still shown whole; the limit follows such a text down as it is shortened.
void LimitEntry(QLineEdit* edit) {
    edit->setMaxLength(kEntryLimit);
    // With a stored text of 40 characters the limit starts at 40; deleting one lowers it to 39,
    // and so on down to 31. It is never raised here, only in ShowStored.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const int limit = std::max(kEntryLimit, static_cast<int>(text.size()));
        if (limit >= edit->maxLength()) return;
        // setMaxLength sets the text anew and moves the cursor to the end, so deleting in the
        // middle of a long text would lose the place without this.
        const int cursor = edit->cursorPosition();
        edit->setMaxLength(limit);
        edit->setCursorPosition(cursor);
    });
}

// The limit is set before the text, because QLineEdit cuts a text to its maximum length.
void ShowStored(QLineEdit* edit, const QString& text) {
    edit->setMaxLength(std::max(kEntryLimit, static_cast<int>(text.size())));
    edit->setText(text);
}

// A field under its label; screen readers hear the group's title with the label.
QLineEdit* AddField(QGridLayout* grid, int row, const char* name, const char* label, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    LimitEntry(edit);
    // The cast relies on Group, which makes each grid with a QGroupBox as its parent widget; a
    // grid made otherwise must not be passed here.
    const QString group = static_cast<QGroupBox*>(grid->parentWidget())->title();
    NameControl(*edit, name, *label ? group + ", " + QString::fromUtf8(label) : group);
    if (*label) grid->addWidget(new QLabel(QString::fromUtf8(label), parent), row, 0);
    // With a label the edit takes column 1; with an empty one it starts at column 0 and spans
    // both.
    grid->addWidget(edit, row, *label ? 1 : 0, 1, *label ? 1 : 2);
    return edit;
}

QGroupBox* Group(const char* name, const char* title, QWidget* parent, QGridLayout*& grid) {
    QGroupBox* box = MakeGroup(parent, name, QString::fromUtf8(title));
    grid = new QGridLayout(box);
    return box;
}

QString FromRecorder(const std::string& bytes) { return QString::fromStdString(Cp1251ToUtf8(bytes)); }

// "КС-55713 зав.1234", or what there is of it.
QString CraneNameOf(const QString& make, const QString& serial) {
    // Without a serial number the make stands alone, without a make the result is "зав.1234", and
    // with neither it is empty.
    const QString m = make.trimmed(), n = serial.trimmed();
    if (n.isEmpty()) return m;
    return (m.isEmpty() ? QString() : m + " ") + QStringLiteral("зав.") + n;
}

// A failed read gives an empty text, so the crane's name is then built from the other part alone.
QString ReadStored(std::uint16_t address, std::size_t limit) {
    std::string text;
    return ReadString(MemSpace::Storage, address, limit, text) ? FromRecorder(text) : QString();
}

std::string ToRecorder(const QString& text) { return Utf8ToCp1251(text.toStdString()); }

}  // namespace

TInfo_Form::TInfo_Form(QWidget* parent) : TopWindow(QStringLiteral("Служебная информация"), parent) { Build(); }

void TInfo_Form::Build() {
    auto* layout = new QVBoxLayout(this);
    QGridLayout* grid = nullptr;
    layout->addWidget(Group("GroupBox1", "Кран", this, grid));
    Edit1 = AddField(grid, 0, "Edit1", "Марка:", this);
    Edit2 = AddField(grid, 1, "Edit2", "Зав. №:", this);
    Edit9 = AddField(grid, 2, "Edit9", "Рег.№:", this);
    layout->addWidget(Group("GroupBox2", "Ограничитель грузоподъемности", this, grid));
    Edit3 = AddField(grid, 0, "Edit3", "Тип:", this);
    Edit4 = AddField(grid, 1, "Edit4", "Зав.№:", this);
    layout->addWidget(Group("GroupBox3", "Владелец крана", this, grid));
    Edit8 = AddField(grid, 0, "Edit8", "", this);
    layout->addWidget(Group("GroupBox4", "Обслуживающая организация", this, grid));
    Edit5 = AddField(grid, 0, "Edit5", "Наименование:", this);
    Edit6 = AddField(grid, 1, "Edit6", "№ разрешения:", this);
    grid->addWidget(new QLabel(QStringLiteral("Ф.И.О. лица, проводившего установку:"), this), 2, 0, 1, 2);
    Edit7 = AddField(grid, 3, "Edit7", "", this);
    Edit7->setAccessibleName(QStringLiteral("Ф.И.О. лица, проводившего установку"));
    auto* bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Дата установки:"), this), 0, 0);
    StaticText12 = new QLabel(this);
    NameControl(*StaticText12, "StaticText12", QStringLiteral("Дата установки"));
    StaticText12->setAlignment(Qt::AlignCenter);
    StaticText12->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText12->setMinimumWidth(160);
    bottom->addWidget(StaticText12, 0, 1);
    Button2 = MakeButton(this, "Button2", QStringLiteral("Очистить"));
    Button4 = MakeCloseButton(this, "Button4");
    bottom->addWidget(Button2, 0, 2);
    bottom->addWidget(Button4, 0, 3);
    layout->addLayout(bottom);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);

    fields_ = {{{Edit1, ServiceCraneMake, 31},     {Edit2, ServiceCraneSerial, 31},
                {Edit9, ServiceCraneRegNumber, 31}, {Edit3, ServiceLimiterType, 31},
                {Edit4, ServiceLimiterSerial, 31},  {Edit8, ServiceCraneOwner, 63},
                {Edit5, ServiceCompanyName, 63},    {Edit6, ServicePermitNumber, 63},
                {Edit7, ServiceInstallerName, 63}}};
    for (const Field& f : fields_)
        connect(f.edit, &QLineEdit::textChanged, this, [this] { ServiceInfoChanged = true; });
    setMinimumWidth(520);
}

// Judges the texts in the edits, not those in the storage, so it follows typing that is not yet
// written.
bool TInfo_Form::ServiceInfoComplete() const {
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        if (e->text().isEmpty()) return false;
    return true;
}

void TInfo_Form::Shown() {
    CentreOnScreen(*this);
    ReadFields();
    Button4->setFocus();
    ServiceInfoChanged = false;
}

void TInfo_Form::ReadFields() {
    // Emptied first, so that a field whose read fails stays blank instead of keeping its previous
    // text. This also brings a raised entry limit back to 31.
    for (const Field& f : fields_) f.edit->clear();
    for (const Field& f : fields_) {
        std::string text;
        if (ReadString(MemSpace::Storage, f.address, f.readLimit, text)) ShowStored(f.edit, FromRecorder(text));
    }
    craneName_ = CraneNameOf(Edit1->text(), Edit2->text());
    StaticText12->clear();
    DateTime installed;
    // Completeness is judged on the texts just read; with a required one missing, or the clock
    // unread, the date stays blank.
    if (ServiceInfoComplete() && ReadClock(MemSpace::Storage, ServiceInstallDate, installed))
        StaticText12->setText(ShortDateLongTime(installed));
}

// The window always closes: first the question, then the write.
void TInfo_Form::closeEvent(QCloseEvent* event) {
    ConfirmOnClosing();
    WriteFields();
    event->accept();
}

void TInfo_Form::ConfirmOnClosing() {
    bool confirmed = false;
    if (!ServiceInfoComplete()) {
        TheDialogs().Inform(QStringLiteral("Служебная информация неполная!"));
    } else if (TheDialogs().Ask(QStringLiteral("Вы уверены в правильности служебной информации?"))) {
        AskToWritePending();
        confirmed = true;
    }
    WriteByte(MemSpace::Storage, ServiceInfoConfirmed, confirmed ? 0 : 255);
    TheForms().Form1->AllowRegistrationCheck(confirmed);
}

void TInfo_Form::WriteFields() {
    // Skipping the write also keeps the stored installation date as it was.
    if (!ServiceInfoChanged) return;
    for (const Field& f : fields_) WriteString(MemSpace::Storage, f.address, ToRecorder(f.edit->text()), kEntryLimit);
    WriteClock(MemSpace::Storage, ServiceInstallDate);
    craneName_ = CraneNameOf(Edit1->text(), Edit2->text());
}

// Goes to the storage directly and leaves the edits and ServiceInfoChanged alone, so it does not
// need the window to be shown.
void TInfo_Form::ReadCraneName() {
    craneName_ = CraneNameOf(ReadStored(ServiceCraneMake, fields_[0].readLimit),
                             ReadStored(ServiceCraneSerial, fields_[1].readLimit));
}

void TInfo_Form::Button2Click() {
    if (!TheDialogs().Ask(QStringLiteral("Служебная информация будет удалена, продолжить?"))) return;
    // Only the edits are emptied; the storage keeps its texts until closing the window writes the
    // empty ones.
    for (const Field& f : fields_) f.edit->clear();
    ServiceInfoChanged = true;  // also when the fields were empty already
}

// The hidden test fill: every field reads "test".
void TInfo_Form::mouseDoubleClickEvent(QMouseEvent* event) {
    Edit1->setText(QStringLiteral("test"));
    for (const Field& f : fields_) f.edit->setText(Edit1->text());
    ServiceInfoChanged = true;  // also when they read "test" already
    TopWindow::mouseDoubleClickEvent(event);
}

}  // namespace kbln
