// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Archive_.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>

#include <optional>
#include <vector>

#include "report/Archive.h"
#include "report/SettingsChanges.h"
#include "settings/FileIo.h"
#include "windows/ArchiveSession.h"
#include "windows/Bindings.h"
#include "windows/Dialogs.h"
#include "windows/FileErrorText.h"
#include "windows/SettingsFlows.h"

namespace kbln {

namespace {

const QString kSessions = QStringLiteral("Сеансы");

// Loads a settings file into an image of its own, leaving the program's current settings alone.
// Any status but Ok gives nothing and drops the error text, since ChangesOf only needs to know
// that there is no usable image.
std::optional<SettingsImage> SettingsFileAt(const QString& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (ReadFilePrefix(CorePath(path), SettingsImage::Size, bytes, error) != FileStatus::Ok) return std::nullopt;
    SettingsImage image;
    // The copy has no bound of its own: it relies on ReadFilePrefix returning at most the
    // SettingsImage::Size bytes asked for.
    std::copy(bytes.begin(), bytes.end(), image.Bytes().begin());
    return image;
}

// What the session's writes changed, by named field.
QString ChangesOf(const QString& session) {
    const auto found = SettingsFileAt(session + '/' + QString::fromUtf8(report::archive::kFound));
    const auto after = SettingsFileAt(session + '/' + QString::fromUtf8(report::archive::kAfter));
    // The missing «до» is tested first, so a session with neither file is reported as lacking it.
    // A session with only its «до» was opened but has no saved read-back, and is shown as not
    // written.
    if (!found) return QStringLiteral("нет установок «до»");
    if (!after) return QStringLiteral("установки не записаны");
    QStringList paths;
    for (const report::SettingsChange& change : report::SettingsChanges(*found, *after))
        paths << QString::fromStdString(change.path);
    // Differences outside the named fields add one general entry, however many bytes they cover.
    // Two changed fields and three such bytes therefore give three entries, and "изменений нет"
    // appears only when neither kind is found.
    if (report::UnnamedDifferences(*found, *after) > 0) paths << QStringLiteral("байты вне именованных полей");
    return paths.isEmpty() ? QStringLiteral("изменений нет") : paths.join(QStringLiteral(", "));
}

}  // namespace

TArchive_Form::TArchive_Form(QWidget* parent) : TopWindow(QStringLiteral("Архив крана"), parent) {
    Label1 = new QLabel(this);
    NameDataLabel(*Label1, "Label1", QStringLiteral("Папка крана"));
    Label1->setWordWrap(true);
    Table1 = new QTableWidget(0, 2, this);
    NameControl(*Table1, "Table1", kSessions);
    Table1->setHorizontalHeaderLabels({QStringLiteral("Сеанс"), QStringLiteral("Изменено записью")});
    Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table1->setSelectionMode(QAbstractItemView::SingleSelection);
    Table1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Table1->horizontalHeader()->setStretchLastSection(true);
    Table1->setWordWrap(true);
    auto* caption = new QLabel(kSessions + ':', this);
    // Ties the caption to the table, so that accessibility tools can report it as the table's
    // label.
    caption->setBuddy(Table1);
    Button1 = MakeCloseButton(this, "Button1");
    Button2 = MakeButton(this, "Button2", QStringLiteral("Открыть папку сеанса"));
    Button3 = MakeButton(this, "Button3", QStringLiteral("Вернуть установки «до»"));
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(Button2, &QPushButton::clicked, this, [this] { OpenChosenFolder(); });
    connect(Button3, &QPushButton::clicked, this, [this] { BringBackFound(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Label1);
    column->addWidget(caption);
    column->addWidget(Table1);
    column->addLayout(buttons);
    resize(720, 420);
}

// Rebuilds the list each time the window is shown, so sessions made since the last showing appear.
void TArchive_Form::Shown() {
    CentreOnScreen(*this);
    ShowSessions();
}

void TArchive_Form::ShowSessions() {
    // Kept for ChosenSession, which builds its path from this folder. The rows and `crane_` must
    // come from the same call, or a row would lead into another crane's folder.
    crane_ = CraneArchiveFolder();
    Label1->setText(QDir::toNativeSeparators(crane_));
    Label1->setAccessibleName(QStringLiteral("Папка крана: ") + Label1->text());
    // Reversed name order puts the newest session on top as long as the folder names sort by time.
    // A crane without a folder yet gives an empty list, hence an empty table and disabled buttons.
    const QStringList sessions = QDir(crane_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    Table1->setRowCount(static_cast<int>(sessions.size()));
    for (int row = 0; row < sessions.size(); ++row) {
        Table1->setItem(row, 0, new QTableWidgetItem(sessions[row]));
        // Both settings files of every session are read here, so the time to fill the table grows
        // with the number of sessions. The table owns the items and deletes the ones they replace.
        Table1->setItem(row, 1, new QTableWidgetItem(ChangesOf(crane_ + '/' + sessions[row])));
    }
    // Has to follow the filling: the wrapped list of changes decides how tall a row must be.
    Table1->resizeRowsToContents();
    // Choosing the newest session at once gives the two session buttons a target from the start.
    if (!sessions.isEmpty()) Table1->setCurrentCell(0, 0);
    Button2->setEnabled(!sessions.isEmpty());
    Button3->setEnabled(!sessions.isEmpty());
}

// The path is put together from the folder and the text of column 0, so that cell must stay the
// bare folder name. An empty result means no row is chosen, and both callers then do nothing.
QString TArchive_Form::ChosenSession() const {
    const int row = Table1->currentRow();
    if (row < 0 || !Table1->item(row, 0)) return {};
    return crane_ + '/' + Table1->item(row, 0)->text();
}

void TArchive_Form::OpenChosenFolder() {
    const QString session = ChosenSession();
    if (!session.isEmpty() && !TheDialogs().OpenDocument(session))
        TheDialogs().Inform(QStringLiteral("Папку сеанса не удалось открыть: ") + QDir::toNativeSeparators(session));
}

// Into the program only, as a settings file is loaded: the recorder keeps
// what it holds until the engineer writes.
void TArchive_Form::BringBackFound() {
    const QString session = ChosenSession();
    // Past this check the current row has an item in column 0, which the question below reads
    // without testing again.
    if (session.isEmpty()) return;
    const QString found = session + '/' + QString::fromUtf8(report::archive::kFound);
    if (!TheDialogs().AskDefaultNo(QStringLiteral("Загрузить в программу установки «до» сеанса %1? В регистратор они "
                                                  "попадут только обычной записью.")
                                       .arg(Table1->item(Table1->currentRow(), 0)->text())))
        return;
    // LoadSettingsFile takes no argument: the path is left for it in PresetFileName(), so this
    // must be set first. It happens only after the engineer agrees, so a refusal leaves the preset
    // name untouched.
    PresetFileName() = found;
    LoadSettingsFile();
}

}  // namespace kbln
