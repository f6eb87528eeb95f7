// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/VerificationGroup.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>
#include <utility>

#include "measure/TestLoad.h"
#include "windows/ArchiveSession.h"
#include "windows/Bindings.h"
#include "windows/Dialogs.h"
#include "windows/FileErrorText.h"
#include "windows/LinkWatch.h"

namespace kbln {

namespace {

using Row = report::VerificationRow;

// QString::number ignores the system locale, so the decimal sign is a point on every machine.
// Rounding happens only in the text; the row keeps its full value.
QString Fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
// Pads with a zero to two places, so 9:05 shows as 09:05.
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString Verdict(const Row& r) { return r.Pass() ? QStringLiteral("годен") : QStringLiteral("не годен"); }

// The columns of "Результаты поверки", each with how a row shows in it.
struct Column {
    const char* heading;
    // A plain function pointer, so the lambdas below can capture nothing: a cell's text depends on
    // its row alone.
    QString (*text)(const Row&);
};
// The order here is the order on screen. Build takes the column count and headings from this array
// and ShowRow indexes it by column number, so a new column needs only a new entry.
const Column kColumns[] = {
    {"Время", [](const Row& r) { return TwoDigits(r.time.hour) + ':' + TwoDigits(r.time.minute); }},
    {"Длина, м", [](const Row& r) { return Fixed(r.lengthM, 2); }},
    {"Угол, °", [](const Row& r) { return Fixed(r.angleDeg, 1); }},
    {"Вылет, м", [](const Row& r) { return Fixed(r.radiusM, 2); }},
    {"Вылет по рулетке, м",
     [](const Row& r) { return r.radiusMeasuredM ? Fixed(*r.radiusMeasuredM, 2) : QStringLiteral("—"); }},
    {"Азимут, °", [](const Row& r) { return Fixed(r.azimuthDeg, 0); }},
    {"Грузоподъёмность, т", [](const Row& r) { return Fixed(r.capacityT, 2); }},
    {"Показано, т", [](const Row& r) { return Fixed(r.loadShownT, 2); }},
    {"Масса груза, т", [](const Row& r) { return Fixed(r.loadReferenceT, 3); }},
    {"Ошибка, т", [](const Row& r) { return Fixed(r.ErrorT(), 3); }},
    {"Ошибка, %", [](const Row& r) { return Fixed(r.ErrorPctCapacity(), 2); }},
    {"Допуск, %", [](const Row& r) { return Fixed(r.tolerancePct, 2); }},
    {"Итог", Verdict},
};

// The program's own number edit: a point as the decimal sign whatever the keyboard gives.
TSpinExtEdit* MakeNumber(QWidget* parent, const char* name, const QString& human, const char* format, double most,
                         double step, double value) {
    auto* edit = new TSpinExtEdit(parent);
    NameControl(*edit, name, human);
    edit->Load({.ValueFormat = QString::fromLatin1(format), .ValueMin = 0, .ValueMax = most, .Value = value});
    edit->SetValueStep(step);
    edit->setFixedSize(121, 25);
    return edit;
}

QLineEdit* MakeText(QWidget* parent, const char* name, const QString& human) {
    auto* edit = new QLineEdit(parent);
    NameControl(*edit, name, human);
    edit->setMaxLength(60);
    return edit;
}

}  // namespace

// The sampler is a child of the group, so Qt deletes it along with the group.
VerificationGroup::VerificationGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Поверка контрольным грузом"), parent), sampler_(new LiveSampler(this)) {
    NameControl(*this, "VerificationGroup", title());
    Build();
}

void VerificationGroup::Build() {
    // The human-readable names given to the fields here are read back further down as the text of
    // their visible labels.
    Mass = MakeNumber(this, "Mass", QStringLiteral("Масса груза, т"), "###0.000", 500, 0.1, 0);
    TapeRadius = MakeNumber(this, "TapeRadius", QStringLiteral("Радиус по рулетке, м (0 — не измерен)"), "###0.00", 100,
                            0.1, 0);
    Tolerance = MakeNumber(this, "Tolerance", QStringLiteral("Допуск, % грузоподъёмности"), "#0.0", 50, 0.5, 5);
    LoadCertificate = MakeText(this, "LoadCertificate", QStringLiteral("Свидетельство о поверке груза"));
    TapeCertificate = MakeText(this, "TapeCertificate", QStringLiteral("Свидетельство о поверке рулетки"));
    RecordPoint = MakeButton(this, "RecordPoint", QStringLiteral("Записать точку"));
    Told = new QLabel(this);
    NameDataLabel(*Told, "Told", QStringLiteral("Результат измерения точки поверки"));
    Told->setWordWrap(true);
    Table = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
    NameControl(*Table, "Table", QStringLiteral("Результаты поверки"));
    QStringList headings;
    for (const Column& c : kColumns) headings << QString::fromUtf8(c.heading);
    Table->setHorizontalHeaderLabels(headings);
    // The table only mirrors verification_.rows. A cell typed over here would differ from what
    // Save writes.
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->setMinimumHeight(120);

    auto* form = new QFormLayout;
    // The list type is spelled out because the fields are of two different pointer types, from
    // which a bare braced list could not be deduced.
    for (QWidget* field : std::initializer_list<QWidget*>{Mass, TapeRadius, Tolerance, LoadCertificate, TapeCertificate}) {
        auto* label = new QLabel(field->accessibleName() + ':', this);
        label->setBuddy(field);
        form->addRow(label, field);
    }
    auto* caption = new QLabel(Table->accessibleName() + ':', this);
    caption->setBuddy(Table);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(RecordPoint, 0, Qt::AlignLeft);
    column->addWidget(Told);
    column->addWidget(caption);
    column->addWidget(Table);

    connect(RecordPoint, &QPushButton::clicked, this, [this] { Start(); });
    // The certificates belong to the whole verification, not to one row, so finishing an edit in
    // either field rewrites the file with the rows gathered so far.
    for (QLineEdit* certificate : {LoadCertificate, TapeCertificate})
        connect(certificate, &QLineEdit::editingFinished, this, [this] { Save(); });
    // The shortcut works only while the table itself has the focus, so Delete in a number or
    // certificate field still erases characters there.
    auto* remove = new QShortcut(QKeySequence::Delete, Table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] { RemoveChosenRow(); });
}

// The label's accessible name follows its text, so a screen reader reads the result itself; with
// no text it falls back to the general name set in Build.
void VerificationGroup::Tell(const QString& text) {
    Told->setText(text);
    Told->setAccessibleName(text.isEmpty() ? QStringLiteral("Результат измерения точки поверки") : text);
}

// The weighed load is read as a test load is: its mass must be one the load
// reading can judge, and the link must answer.
void VerificationGroup::Start() {
    // Text typed but not yet taken over is applied first, so that the values read here and in
    // Sampled are the ones the fields show.
    for (TSpinExtEdit* edit : {Mass, TapeRadius, Tolerance})
        if (edit->isModified()) edit->ApplyText();
    const double mass = static_cast<double>(Mass->Value());
    // Written as a negated comparison so that a value that is not a number is refused too.
    if (!(mass >= static_cast<double>(kLightestTestLoad)))
        return TheDialogs().Inform(QStringLiteral("Введите массу груза не меньше %1 т: груз легче не различить в "
                                                  "показании веса.")
                                       .arg(Fixed(static_cast<double>(kLightestTestLoad), 2)));
    if (TheCraneState().Stale) return TheDialogs().Inform(LinkWatch::NothingToRecord);
    // Off for the length of the run, so a second click cannot start another one. Sampled and
    // Abandon are the two places that turn it on again.
    RecordPoint->setEnabled(false);
    Tell(QStringLiteral("Измерение…"));
    // The first callback picks the load out of the live state, the second shows progress in Told,
    // and the third hands over the finished sample to be judged.
    sampler_->Start(
        kTestLoadMeasurements, [](const CraneState& live) { return live.Load; },
        [this](const LiveSample& loads) { Tell(LiveSampler::Counting(loads)); },
        [this](const LiveSample& loads) { Sampled(loads); });
}

// With no run under way this returns before touching Told, so the last result stays readable.
void VerificationGroup::Abandon() {
    if (!Measuring()) return;
    sampler_->Abandon();
    RecordPoint->setEnabled(true);
    Tell({});
}

// A row of what was measured: where the crane stands now, the load shown as
// the limiter shows it, to the hundredth of a tonne.
void VerificationGroup::Sampled(const LiveSample& loads) {
    RecordPoint->setEnabled(true);
    const double mass = static_cast<double>(Mass->Value());
    // The allowed spread grows with the mass: at the 2 % named in the message below, a 10 t load
    // may vary by 0.2 t. Every verdict but Steady clears the progress text and returns before a
    // row is made.
    switch (JudgeSample(loads, kSteadySpreadShare * static_cast<long double>(mass), BoomMustStand::Still)) {
        case SampleVerdict::Lost: Tell({}); return TheDialogs().Inform(LinkWatch::NothingToRecord);
        case SampleVerdict::Unsteady:
            Tell({});
            return TheDialogs().Inform(QStringLiteral("Груз качается или кран движется: %1…%2 т, разброс %3 т больше "
                                                      "2 % массы груза. Точка не записана.")
                                           .arg(Fixed(static_cast<double>(loads.Lowest()), 2),
                                                Fixed(static_cast<double>(loads.Highest()), 2),
                                                Fixed(static_cast<double>(loads.Spread()), 2)));
        case SampleVerdict::BoomMoved:
            Tell({});
            return TheDialogs().Inform(QStringLiteral("Стрела двигалась, пока измерялся груз. Точка не записана."));
        case SampleVerdict::Steady: break;
    }
    // Position and capacity are taken once, at the end of the run, while the load is a mean over
    // all of it. They belong together only because a boom that moved was turned away above.
    const CraneState& live = TheCraneState();
    Row row;
    row.time = PcNow();
    row.lengthM = static_cast<double>(live.BoomLength);
    row.angleDeg = static_cast<double>(live.BoomAngle);
    row.radiusM = static_cast<double>(live.Radius);
    // At 0 the optional stays empty, and the table shows a dash instead of a radius of zero.
    if (TapeRadius->Value() > 0) row.radiusMeasuredM = static_cast<double>(TapeRadius->Value());
    row.azimuthDeg = static_cast<double>(live.Azimuth);
    row.capacityT = std::fabs(static_cast<double>(live.Capacity));
    // A mean of 12.346 becomes 1234.6, then 1235, then 12.35. The error is thus reckoned from the
    // figure the engineer sees, not from hidden digits.
    row.loadShownT = std::round(static_cast<double>(loads.Mean()) * 100) / 100;
    row.loadReferenceT = mass;
    row.tolerancePct = static_cast<double>(Tolerance->Value());
    // The row is not in the list yet, hence the added one. The result is told before Add, because
    // Add saves and a failed save may open a message.
    Tell(QStringLiteral("Точка %1: показано %2 т, масса %3 т, ошибка %4 % грузоподъёмности — %5.")
             .arg(verification_.rows.size() + 1)
             .arg(Fixed(row.loadShownT, 2), Fixed(row.loadReferenceT, 3), Fixed(row.ErrorPctCapacity(), 2),
                  Verdict(row)));
    Add(row);
}

// The list and the table grow together, so a row has the same index in both; RemoveChosenRow
// relies on this.
void VerificationGroup::Add(const Row& row) {
    verification_.rows.push_back(row);
    const int at = Table->rowCount();
    Table->insertRow(at);
    ShowRow(at, row);
    Table->scrollToBottom();
    Save();
}

void VerificationGroup::ShowRow(int at, const Row& row) {
    for (int c = 0; c < Table->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(kColumns[c].text(row));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Table->setItem(at, c, item);
    }
}

void VerificationGroup::RemoveChosenRow() {
    const int at = Table->currentRow();
    // The current row is -1 when no cell is current.
    if (at < 0 || at >= static_cast<int>(verification_.rows.size())) return;
    if (!TheDialogs().AskDefaultNo(QStringLiteral("Удалить точку %1 из результатов поверки?").arg(at + 1))) return;
    // Later points move up in both places: after point 2 of 3 is removed, the former point 3 is
    // point 2.
    verification_.rows.erase(verification_.rows.begin() + at);
    Table->removeRow(at);
    Save();
}

// The session's поверка.json anew; a verification the archive cannot take
// stays in the window, and the engineer is told once.
void VerificationGroup::Save() {
    // Built afresh at each save, load first and tape second, so repeated saves never pile up
    // entries.
    verification_.instruments = {LoadCertificate->text().toStdString(), TapeCertificate->text().toStdString()};
    QString why;
    FileError error;
    const auto folder = TheArchiveSession().Open(why);
    if (folder && report::WriteVerification(*folder, verification_, error)) return;
    // If the folder did not open, why already holds the reason from Open; otherwise the write
    // failed and its error is put into words here.
    if (folder) why = FileErrorText(error);
    // The exchange returns the old flag and sets it: false the first time, so the message shows,
    // and true from then on. The rows stay in memory, so a later save that succeeds writes them
    // all.
    if (std::exchange(toldUnsaved_, true)) return;
    TheDialogs().Inform(QStringLiteral("Поверка не записана в архив крана: %1.").arg(why));
}

}  // namespace kbln
