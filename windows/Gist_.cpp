// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Gist_.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "link/Commands.h"
#include "link/Pribor_Fun.h"
#include "measure/FormatValue.h"
#include "measure/Interpolation.h"
#include "settings/Layout.h"
#include "settings/RegistrationSummary.h"
#include "widgets/ExtText.h"
#include "windows/Bindings.h"
#include "windows/DateText.h"
#include "windows/Dialogs.h"
#include "windows/Forms.h"
#include "windows/Measurements.h"
#include "windows/Progress_.h"
#include "windows/Unit1.h"

namespace kbln {

namespace {

constexpr int kTimerMs = 400;
constexpr int kRowHeight = 20;
constexpr int kVisibleRows = 18;
constexpr long double kHighLoadPercent = 10;

struct LogColumn {
    const char* header;
    int width;
};
const LogColumn kLogColumns[] = {
    {"    Дата - время", 138}, {" Длина", 58},  {" Вылет", 55},
    {"  Вес", 50},             {" Загр.", 51}, {" Азимут", 57}, {"   Разовые команды", 163},
};
constexpr int kColumnCount = std::size(kLogColumns);
constexpr int kStampColumn = 0;
constexpr int kAzimuthColumn = 5;
constexpr int kChannelColumn = 6;

// The measured values of a record, each in its column, padded on the left.
// "м" and "т" are Cyrillic letters. The azimuth shows in whole degrees with
// no separator after them.
struct ValueColumn {
    int column;
    std::optional<long double> LogEntry::*value;
    const char* format;
    int width;
    const char* unit;
};
const ValueColumn kValueColumns[] = {
    {1, &LogEntry::boomLength, "#0.00", 6, "м"},
    {2, &LogEntry::radius, "#0.00", 5, "м"},
    {3, &LogEntry::load, "#0.00", 5, "т"},
    {4, &LogEntry::loadPercent, "##0.0", 5, "%"},
    {kAzimuthColumn, &LogEntry::azimuth, "##0", 5, "°"},
};
// Wide enough for the longest date and time of the system's formats.
int DateColumnWidth(const QWidget& grid) {
    const QString longest = ShortDateLongTime({2026, 12, 28, 23, 58, 58});
    return grid.fontMetrics().horizontalAdvance(longest) + 2 * grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
}

// A recorder without an azimuth sensor logs no azimuth worth showing.
const QString kNoAzimuth = QStringLiteral(" ------");
const QString kChannelIndent = QStringLiteral("      ");

const QString kClearStatisticsQuestion = QStringLiteral("Вся статистическая информация будет удалена ! Вы уверены ?");
const QString kClearLogQuestion = QStringLiteral("Вся оперативная информация будет удалена ! Вы уверены ?");

// The number texts come with a point; the engineer reads the system's separator.
QString SystemNumber(const std::string& text) {
    return QString::fromStdString(text).replace(QChar('.'), QLocale().decimalPoint());
}

QString SpaceName(MemSpace space) {
    return space == MemSpace::Ram ? QStringLiteral("ОЗУ регистратора") : QStringLiteral("накопитель");
}

QLabel* MakeValueBox(QWidget* parent, const char* name, const QString& humanName) {
    auto* box = new QLabel(parent);
    NameDataLabel(*box, name, humanName);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setMinimumWidth(150);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    return box;
}

// A counter never written holds no count.
template <class Value, class Show>
QString CounterText(const std::optional<Value>& value, Show show) {
    return value ? show(*value) + "  " : QStringLiteral("нет данных  ");
}

}  // namespace

TGist_Form::TGist_Form(QWidget* parent) : TopWindow(QStringLiteral("проверка регистрации параметров"), parent) {
    PageControl1 = new QTabWidget(this);
    NameControl(*PageControl1, "PageControl1", QStringLiteral("Страницы"));
    BuildStatisticsPage();
    BuildLogPage();
    PageControl1->setCurrentWidget(TabSheet1);
    NameTabScrollButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    setFixedSize(sizeHint());
}

// The page control's own scroll buttons, shown when the tabs do not fit,
// speak Russian as the rest of the window does.
void TGist_Form::NameTabScrollButtons() {
    const struct {
        const char* name;
        const char* humanName;
    } buttons[] = {{"ScrollLeftButton", "Прокрутить вкладки влево"}, {"ScrollRightButton", "Прокрутить вкладки вправо"}};
    for (const auto& b : buttons)
        if (auto* button = PageControl1->tabBar()->findChild<QToolButton*>(QString::fromUtf8(b.name)))
            NameControl(*button, b.name, QString::fromUtf8(b.humanName));
}

void TGist_Form::BuildStatisticsPage() {
    TabSheet1 = new QWidget;
    NameControl(*TabSheet1, "TabSheet1", QStringLiteral("Статистическая информация"));
    PageControl1->addTab(TabSheet1, TabSheet1->accessibleName());

    Chart1 = new TGistHistogram(TabSheet1);
    NameControl(*Chart1, "Chart1", QStringLiteral("Гистограмма загрузки"));
    Chart1->setMinimumSize(720, 360);
    Chart1->onDoubleClick = [this] { ClearStatistics(); };

    StaticText1 = MakeValueBox(TabSheet1, "StaticText1", QStringLiteral("Общее количество циклов"));
    StaticText2 = MakeValueBox(TabSheet1, "StaticText2", QStringLiteral("Характеристическое число"));
    auto* label1 = new QLabel(QStringLiteral("Общее количество\nциклов"), TabSheet1);
    auto* label2 = new QLabel(QStringLiteral("Характеристическое\nчисло"), TabSheet1);
    label1->setBuddy(StaticText1);
    label2->setBuddy(StaticText2);
    Label3 = new QLabel(QStringLiteral("Текущая загрузка "), TabSheet1);
    NameDataLabel(*Label3, "Label3", QString());
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Button1 = MakeCloseButton(TabSheet1, "Button1");
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);

    auto* values = new QGridLayout;
    values->addWidget(label1, 0, 0);
    values->addWidget(StaticText1, 0, 1);
    values->addWidget(label2, 1, 0);
    values->addWidget(StaticText2, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(values);
    bottom->addSpacing(20);
    bottom->addWidget(Label3);
    bottom->addStretch();
    bottom->addWidget(Button1, 0, Qt::AlignBottom);
    auto* page = new QVBoxLayout(TabSheet1);
    page->addWidget(Chart1, 1);
    page->addLayout(bottom);
}

void TGist_Form::BuildLogPage() {
    TabSheet2 = new QWidget;
    NameControl(*TabSheet2, "TabSheet2", QStringLiteral("Оперативная информация"));
    PageControl1->addTab(TabSheet2, TabSheet2->accessibleName());

    StringGrid1 = new QTableWidget(1, kColumnCount, TabSheet2);
    NameControl(*StringGrid1, "StringGrid1", QStringLiteral("Оперативная информация"));
    QStringList headers;
    int gridWidth = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        headers << QString::fromUtf8(kLogColumns[c].header);
        // The system's date and time can be longer than the column's own width.
        const int width = c == 0 ? std::max(kLogColumns[c].width, DateColumnWidth(*StringGrid1)) : kLogColumns[c].width;
        StringGrid1->setColumnWidth(c, width);
        gridWidth += width;
    }
    StringGrid1->setHorizontalHeaderLabels(headers);
    QHeaderView* header = StringGrid1->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setFixedHeight(kRowHeight);
    QHeaderView* rows = StringGrid1->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * StringGrid1->frameWidth();
    StringGrid1->setFixedSize(gridWidth + StringGrid1->verticalScrollBar()->sizeHint().width() + frame,
                              kRowHeight * (kVisibleRows + 1) + frame);
    StringGrid1->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);

    Button2 = MakeCloseButton(TabSheet2, "Button2");
    Button2->setAccessibleName(QStringLiteral("ЗАКРЫТЬ, ") + TabSheet2->accessibleName());  // one per page
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    auto* page = new QVBoxLayout(TabSheet2);
    page->addWidget(StringGrid1, 0, Qt::AlignHCenter);
    page->addStretch();
    page->addWidget(Button2, 0, Qt::AlignRight);
}

void TGist_Form::Shown() {
    if (const std::optional<bool> carried = ReadLogCarriesAzimuth()) LogCarriesAzimuth = *carried;
    CentreOnScreen(*this);
    TheForms().Form1->HoldCalibration(true);
    Chart1->Reset();
    StartLog();
    // The live computation rests so that its requests do not mix with this window's.
    TheMeasurements().Rest();
    Timer1->start();
    AddLogRow();
}

// Closed by either button, the title bar or hidden by the program: the main
// window's calibration work resumes.
void TGist_Form::hideEvent(QHideEvent* event) {
    TopWindow::hideEvent(event);
    if (event->spontaneous()) return;  // minimised: the window goes on working
    Timer1->stop();
    TheMeasurements().Resume();
    TheForms().Form1->HoldCalibration(false);
}

bool TGist_Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == StringGrid1->viewport() || watched == StringGrid1->horizontalHeader()->viewport()))
        ClearLog();
    return TopWindow::eventFilter(watched, event);
}

// The grid starts afresh with one empty row, from the record written last.
void TGist_Form::StartLog() {
    StringGrid1->setRowCount(1);
    SetLogRow(0, nullptr);
    ReadLogIndex();
}

void TGist_Form::ReadLogIndex() {
    std::uint16_t writeIndex = 0;
    ReadWord(MemSpace::Ram, RamAddr::LogWriteIndex, writeIndex);
    LogIndex = static_cast<std::uint16_t>(LastLogRecord(writeIndex));
}

// The grid always ends in an empty row: the record fills it and a new empty
// row follows. An empty record, or one whose flags cannot be read, adds nothing.
void TGist_Form::AddLogRow() {
    const int row = StringGrid1->rowCount() - 1;
    SetLogRow(row, nullptr);
    const auto entry = ReadLogRecord(LogIndex, LogCarriesAzimuth);
    if (!entry) return;
    SetLogRow(row, &*entry);
    StringGrid1->insertRow(row + 1);
    SetLogRow(row + 1, nullptr);
    ScrollToNewest();
}

// The cells of a record, or empty cells for none. A value that could not be
// read leaves its cell empty.
void TGist_Form::SetLogRow(int row, const LogEntry* entry) {
    std::array<QString, kColumnCount> cells;
    if (entry) {
        if (entry->stamp) cells[kStampColumn] = ShortDateLongTime(*entry->stamp);
        for (const ValueColumn& c : kValueColumns)
            if (const auto& value = entry->*c.value)
                cells[c.column] = SystemNumber(PadLeft(c.format, *value, c.width)) + QString::fromUtf8(c.unit);
        if (!LogCarriesAzimuth) cells[kAzimuthColumn] = kNoAzimuth;
        cells[kChannelColumn] = kChannelIndent + QString::fromStdString(ChannelText(entry->flags));
    }
    for (int c = 0; c < kColumnCount; ++c) {
        QTableWidgetItem* item = StringGrid1->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            StringGrid1->setItem(row, c, item);
        }
        item->setText(cells[c]);
    }
}

// The newest rows stay in sight: the top row shown is the row count less the
// rows the grid holds, or the first.
void TGist_Form::ScrollToNewest() {
    StringGrid1->doItemsLayout();
    StringGrid1->verticalScrollBar()->setValue(std::max(0, StringGrid1->rowCount() - kVisibleRows));
}

void TGist_Form::Timer1Timer() {
    Timer1->stop();
    if (PageControl1->currentWidget() == TabSheet1) ReadStatistics();
    FollowLog();
    Timer1->start();
}

// A failed read leaves what the page showed; while the link is lost the
// current load is no reading.
void TGist_Form::ReadStatistics() {
    if (long double load; ReadReal24(MemSpace::Ram, RamAddr::CurrentLoadPercent, load))
        ShowCurrentLoad(load);
    else if (Link().LinkLost)
        ShowCurrentLoad(std::nullopt);
    const RegistrationRead read = ReadRegistrationCounters(storage_);
    const RegistrationSummary summary = SummariseRegistration(storage_);
    for (int bar = 0; bar < HistogramBars; ++bar)
        if (read.bars[bar]) Chart1->SetCount(bar, summary.bars[bar].stored);
    if (read.totalCycles)
        StaticText1->setText(CounterText(summary.totalCycles.Count(), [](std::uint32_t n) { return QString::number(n); }));
    if (read.characteristicNumber)
        StaticText2->setText(CounterText(summary.Characteristic(), [](long double x) {
            return SystemNumber(FormatValue("########0.000", x));
        }));
}

void TGist_Form::ShowCurrentLoad(std::optional<long double> percent) {
    QPalette palette = Label3->palette();
    palette.setColor(QPalette::WindowText, percent && *percent >= kHighLoadPercent ? Qt::red : Qt::black);
    Label3->setPalette(palette);
    const QString shown = percent ? QString::fromStdString(FormatValue("##0", *percent)) + "%" : TExtText::NoDataText;
    Label3->setText(QStringLiteral("Текущая загрузка ") + shown);
}

// Only the newest record is added, however many the recorder wrote since the
// last tick.
void TGist_Form::FollowLog() {
    std::uint16_t writeIndex = 0;
    if (!ReadWord(MemSpace::Ram, RamAddr::LogWriteIndex, writeIndex)) return;
    const auto newest = static_cast<std::uint16_t>(LastLogRecord(writeIndex));
    if (newest == LogIndex) return;
    LogIndex = newest;
    AddLogRow();
}

void TGist_Form::ClearStatistics() {
    if (clearing_ || !TheDialogs().Ask(kClearStatisticsQuestion)) return;
    ReportClearing(kbln::ClearStatistics(), QStringLiteral("Статистическая информация"));
}

void TGist_Form::ClearLog() {
    if (clearing_ || !TheDialogs().Ask(kClearLogQuestion)) return;
    clearing_ = true;
    TProgress_Form& progress = *TheForms().Progress_Form;
    progress.ShowWith(QStringLiteral("Очистка протокола."));
    const TransferUi ui = progress.Ui();
    const ClearingOutcome outcome = ClearOperationLog(ui);
    ui.SetPosition(0);
    progress.CloseProgress();
    StartLog();
    AddLogRow();
    clearing_ = false;
    ReportClearing(outcome, QStringLiteral("Оперативная информация"));
}

// The beep says that every write went through; otherwise the engineer learns
// where the first one failed.
void TGist_Form::ReportClearing(const ClearingOutcome& outcome, const QString& what) {
    if (!outcome) {
        TheDialogs().Beep();
        return;
    }
    TheDialogs().Inform(what + QStringLiteral(" удалена не полностью ! Ошибка записи в ") + SpaceName(outcome->space) +
                        QStringLiteral(" по адресу ") + QString::number(outcome->address));
}

}  // namespace kbln
