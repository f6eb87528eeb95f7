// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/MaxVes_.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QMimeData>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "measure/CapacityCurve.h"
#include "measure/CapacityRows.h"
#include "settings/CraneConfig.h"
#include "settings/AT24WP_Fun.h"
#include "widgets/CellEdit.h"
#include "widgets/CommaToPoint.h"
#include "windows/Bindings.h"

namespace kbln {

namespace {

// The grid's columns, in the table's order: each one's width in pixels (at
// least), its head, and the head in words for a screen reader.
struct GridColumn {
    int width;
    QLabel* TMaxVes_Form::*head;
    const char* headName;
    const char* headText;
    const char* spoken;
};

const GridColumn kColumns[] = {
    {26, &TMaxVes_Form::StaticText1, "StaticText1", " Реж.", "Режим"},
    {59, &TMaxVes_Form::StaticText2, "StaticText2", "Длина стрелы", "Длина стрелы"},
    {59, &TMaxVes_Form::StaticText4, "StaticText4", "Вылет", "Точка 1: вылет"},
    {63, &TMaxVes_Form::StaticText5, "StaticText5", "Грузоп.", "Точка 1: грузоподъёмность"},
    {59, &TMaxVes_Form::StaticText7, "StaticText7", "Вылет", "Точка 2: вылет"},
    {59, &TMaxVes_Form::StaticText8, "StaticText8", "Грузоп.", "Точка 2: грузоподъёмность"},
    {59, &TMaxVes_Form::StaticText10, "StaticText10", "Вылет", "Точка 3: вылет"},
    {59, &TMaxVes_Form::StaticText11, "StaticText11", "Грузоп.", "Точка 3: грузоподъёмность"},
};
constexpr int kColumnCount = CapacityRows::Columns;
static_assert(std::size(kColumns) == kColumnCount);
constexpr int kRowCount = CapacityRows::Rows;
constexpr int kVisibleRows = 16;

// The heads over the two columns of each point.
struct PointHead {
    QLabel* TMaxVes_Form::*head;
    const char* name;
    const char* text;
    int firstColumn;
};
const PointHead kPointHeads[] = {
    {&TMaxVes_Form::StaticText3, "StaticText3", "Точка 1", 2},
    {&TMaxVes_Form::StaticText6, "StaticText6", "Точка 2", 4},
    {&TMaxVes_Form::StaticText9, "StaticText9", "Точка 3", 6},
};
bool UnderPointHead(int column) { return column >= kPointHeads[0].firstColumn; }
// A point's second column: its capacity, at the radius beside it.
bool IsCapacity(int column) { return UnderPointHead(column) && (column - kPointHeads[0].firstColumn) % 2 == 1; }

// The free text takes no tab from a paste or a drop either: each becomes a
// space. A tab the settings already hold is shown as it is.
class TextWithoutNewTabs : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override {
        if (!source->hasText() || !source->text().contains(QLatin1Char('\t')))
            return QPlainTextEdit::insertFromMimeData(source);
        insertPlainText(source->text().replace(QLatin1Char('\t'), QLatin1Char(' ')));
    }
};

// The grid keeps the current cell's editor open whenever it has the focus,
// the nearest Qt comes to an editor that is always shown. Escape in the
// editor gives up what was typed and leaves the grid without one, so that a
// second Escape reaches the window and closes it as "ЗАКРЫТЬ" does.
class CapacityGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QTableWidget::focusInEvent(event);
        if (escaping_) return;
        // Queued: the focus also comes back here while the view closes an
        // editor, which it must finish first.
        QMetaObject::invokeMethod(this, [this] { OpenCurrentEditor(); }, Qt::QueuedConnection);
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        escaping_ = hint == QAbstractItemDelegate::RevertModelCache;
        QTableWidget::closeEditor(editor, hint);
        escaping_ = false;
    }

private:
    void OpenCurrentEditor() {
        if (hasFocus() && state() != EditingState && currentIndex().isValid()) edit(currentIndex());
    }

    bool escaping_ = false;  // the editor is being closed by Escape
};

}  // namespace

// The cells' editor: frameless, with the comma filter, named for a screen
// reader by the cell's place in the table; the window can commit what it
// holds when the window closes. Keys typed into the grid without an open
// editor open one and go on to it, through the filter too.
class CapacityCellDelegate : public QStyledItemDelegate {
public:
    using Describe = std::function<QString(int column, int row)>;
    CapacityCellDelegate(QObject* parent, Describe describe)
        : QStyledItemDelegate(parent), commaFilter_(new CommaToPoint(this)), describe_(std::move(describe)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new TCellEdit(parent);
        editor->setFrame(false);
        editor->installEventFilter(commaFilter_);
        editor->setAccessibleName(describe_(index.column(), index.row()));
        editor_ = editor;
        return editor;
    }

    // Puts the open editor's text into its cell.
    void CommitOpenEditor() {
        if (editor_) emit commitData(editor_);
    }

private:
    QObject* commaFilter_;
    Describe describe_;
    mutable QPointer<QLineEdit> editor_;
};

TMaxVes_Form::TMaxVes_Form(QWidget* parent)
    : TopWindow(QStringLiteral("Грузоподъемность"), parent), table_(Settings()) {
    auto* layout = new QVBoxLayout(this);
    Memo1 = new TextWithoutNewTabs(this);
    NameControl(*Memo1, "Memo1", QStringLiteral("Текст таблицы грузоподъемности"));
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 6);
    // Tab and Shift+Tab go on to the next control, as in every other field:
    // a tab typed into the recorder's text would be heard as "tab" alone.
    Memo1->setTabChangesFocus(true);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(); });
    layout->addWidget(Memo1);

    BuildGrid();
    auto* heads = new QWidget(this);
    BuildHeads(heads);
    layout->addWidget(heads);
    layout->addWidget(StringGrid1);

    Button1 = MakeCloseButton(this, "Button1");
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button1);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TMaxVes_Form::BuildGrid() {
    StringGrid1 = new CapacityGrid(kRowCount, kColumnCount, this);
    NameControl(*StringGrid1, "StringGrid1", QStringLiteral("Таблица грузоподъемности"));
    StringGrid1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setWordWrap(false);
    cells_ = new CapacityCellDelegate(StringGrid1, [this](int column, int row) { return CellName(column, row); });
    StringGrid1->setItemDelegate(cells_);
    QStringList heads;
    for (const GridColumn& c : kColumns) heads << QString::fromUtf8(c.spoken);
    StringGrid1->setHorizontalHeaderLabels(heads);  // hidden, but a screen reader's table commands read them
    SizeGrid();
    for (int r = 0; r < kRowCount; ++r)
        for (int c = 0; c < kColumnCount; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem);
    StringGrid1->setCurrentCell(0, 0);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { StringGrid1SelectCell(column, row); });
}

// The widths of the window definition, widened where the font needs more
// room for the widest text of the column and the editor's margins; sixteen
// rows in view.
void TMaxVes_Form::SizeGrid() {
    const QFontMetrics metrics(StringGrid1->font());
    const int margins = 2 * (StringGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 4;
    const int numberWidth = metrics.horizontalAdvance(QString::fromStdString(NumberCellText(888.88L))) + margins;
    const int modeWidth = metrics.horizontalAdvance(QString::fromStdString(ModeCellText(888))) + margins;
    int gridWidth = 2 * StringGrid1->frameWidth() + StringGrid1->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < kColumnCount; ++c) {
        const int needed = CapacityRows::KindOf(c) == CapacityRows::CellKind::Mode ? modeWidth : numberWidth;
        StringGrid1->setColumnWidth(c, std::max(kColumns[c].width, needed));
        gridWidth += StringGrid1->columnWidth(c);
    }
    const int rowHeight = metrics.height() + 6;
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setDefaultSectionSize(rowHeight);
    StringGrid1->setFixedSize(gridWidth, kVisibleRows * rowHeight + 2 * StringGrid1->frameWidth());
}

// Each head stands over its column; the heads of a point's two columns sit
// on the lower line, under the point's own head.
void TMaxVes_Form::BuildHeads(QWidget* strip) {
    const int line = fontMetrics().height() + 2;
    strip->setFixedSize(StringGrid1->width(), 2 * line);
    std::vector<int> left{StringGrid1->frameWidth()};
    for (int c = 0; c < kColumnCount; ++c) left.push_back(left.back() + StringGrid1->columnWidth(c));
    const auto place = [this, strip](QLabel* TMaxVes_Form::*member, const char* name, const char* text, QRect where) {
        auto* head = new QLabel(QString::fromUtf8(text), strip);
        NameControl(*head, name, head->text());
        head->setAlignment(Qt::AlignCenter);
        head->setWordWrap(true);
        head->setGeometry(where);
        this->*member = head;
    };
    for (int c = 0; c < kColumnCount; ++c) {
        const int top = UnderPointHead(c) ? line : 0;
        place(kColumns[c].head, kColumns[c].headName, kColumns[c].headText,
              QRect(left[c], top, left[c + 1] - left[c], 2 * line - top));
    }
    for (const PointHead& p : kPointHeads) {
        const int first = p.firstColumn;
        place(p.head, p.name, p.text, QRect(left[first], 0, left[first + 2] - left[first], line));
    }
}

void TMaxVes_Form::RefreshCapacityGrid() {
    KeepLastEdit();
    {
        // Showing the stored text is no change of it.
        const QSignalBlocker quiet(Memo1);
        Memo1->setPlainText(QString::fromStdString(CapacityFreeText(Settings())));
    }
    table_.Read();
    ShowTable();
    QFont lengthHead = StaticText2->font();
    lengthHead.setStrikeOut(!TheCraneConfig().telescopic);
    StaticText2->setFont(lengthHead);
    // The cell that is current now is the one the engineer edits first: its
    // edit is stored when it is left, like any other.
    const int row = StringGrid1->currentRow(), column = StringGrid1->currentColumn();
    pending_.reset();
    if (row >= 0 && column >= 0) pending_ = Cell{column, row, CellText(column, row)};
}

void TMaxVes_Form::StringGrid1SelectCell(int column, int row) {
    LeavePendingCell();
    pending_.reset();
    if (row >= 0 && column >= 0) pending_ = Cell{column, row, {}};
    CountCapacityRows();
    if (pending_) pending_->shown = CellText(column, row);
}

// A cell whose text is what it showed when it became current was not
// edited: nothing is stored, so passing through the grid changes nothing,
// not even the decimals that the grid does not show.
void TMaxVes_Form::LeavePendingCell() {
    if (!pending_ || CellText(pending_->column, pending_->row) == pending_->shown) return;
    table_.Edit(pending_->column, pending_->row, CellText(pending_->column, pending_->row).toStdString());
    ShowTable();
    pending_->shown = CellText(pending_->column, pending_->row);
}

// The table ends at the first row without a mode: that row and the rows
// below it are emptied in the grid.
void TMaxVes_Form::CountCapacityRows() {
    table_.StoreRowCount();
    ShowTable();
}

void TMaxVes_Form::Memo1Change() {
    PutCapacityFreeText(Settings(), Memo1->toPlainText().toStdString());
}

// Only the cells whose text the table changed are set: the grid holds no
// other text than the table's but the one typed into the current cell, which
// the table takes when that cell is left.
void TMaxVes_Form::ShowTable() {
    for (int r = 0; r < kRowCount; ++r)
        for (int c = 0; c < kColumnCount; ++c) {
            const QString text = QString::fromStdString(table_.Text(c, r));
            if (CellText(c, r) != text) StringGrid1->item(r, c)->setText(text);
        }
}

QString TMaxVes_Form::CellText(int column, int row) const { return StringGrid1->item(row, column)->text(); }

// The column's head in words, the row, and for a point's numbers the boom of
// the row and the point's radius: "Точка 2: грузоподъёмность при вылете 8.00
// м, строка 2, стрела 20.00 м". The number itself is the editor's text.
QString TMaxVes_Form::CellName(int column, int row) const {
    QString name = QString::fromUtf8(kColumns[column].spoken);
    const QString radius = IsCapacity(column) ? CellText(column - 1, row).trimmed() : QString();
    if (!radius.isEmpty()) name += QStringLiteral(" при вылете %1 м").arg(radius);
    name += QStringLiteral(", строка %1").arg(row + 1);
    const QString boom = CellText(1, row).trimmed();
    if (UnderPointHead(column) && !boom.isEmpty()) name += QStringLiteral(", стрела %1 м").arg(boom);
    return name;
}

QString TMaxVes_Form::CellField(int column, int row) {
    const QString head = QString::fromUtf8(kColumns[column].spoken);
    const bool ofPoint = head.contains(QLatin1Char(':'));
    return QStringLiteral("Строка %1").arg(row + 1) + (ofPoint ? QStringLiteral(", ") : QStringLiteral(": ")) +
           head.left(1).toLower() + head.mid(1);
}

void TMaxVes_Form::Shown() {
    CentreOnScreen(*this);
    ShowImage();
    Button1->setFocus();
}

void TMaxVes_Form::ShowImage() { RefreshCapacityGrid(); }

// What the engineer typed last counts as well, when the window closes and
// when another window has the grid refreshed: the open editor's text goes
// into its cell, and the cell is left as if another one were chosen.
void TMaxVes_Form::KeepLastEdit() {
    cells_->CommitOpenEditor();
    LeavePendingCell();
}

void TMaxVes_Form::closeEvent(QCloseEvent* event) {
    KeepLastEdit();
    CountCapacityRows();
    event->accept();
}

// The length column follows the boom type.
void TMaxVes_Form::FollowCraneChange(CraneChange change) {
    if (change == CraneChange::Telescopic || change == CraneChange::ConstantLength) RefreshCapacityGrid();
}

}  // namespace kbln
