// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/MaxVes_.cpp, windows/MaxVesView_.cpp and windows/CapacityChart.cpp.
// The capacity table window and the load chart view: the grid's cells and
// their stores, the row count, the free text; the chart's curve, the load bar,
// and the view following the simulated crane with the demo settings.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <set>

#include "measure/CapacityCurve.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/Geometry_.h"
#include "windows/MaxVesView_.h"
#include "windows/MaxVes_.h"
#include "windows/SettingsFlows.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;

struct Row {
    std::uint8_t mode;
    long double length;
    long double radii[3];
    long double capacities[3];
};
const Row kRows[] = {
    {1, 15, {3, 6, 12}, {25, 13, 5.5L}},
    {2, 20, {4, 8, 16}, {17, 9, 4}},
    {3, 25, {5, 10, 20}, {12, 6.5L, 3}},
    {4, 30.5L, {6, 12, 26}, {9, 5, 1.8L}},
    {5, 35, {7, 14, 28}, {6, 4, 1.5L}},
};

void PutRows(int count) {
    for (int r = 0; r < static_cast<int>(std::size(kRows)); ++r) {
        const Row& row = kRows[r];
        const std::uint16_t at = A::CapacityRow(r);
        Settings().PutByte(at + A::CapacityRowNumber, row.mode);
        Settings().PutReal24(at + A::CapacityRowLength, row.length);
        for (int k = 0; k < 3; ++k) {
            Settings().PutReal24(A::Point(at + A::CapacityRowRadii, k), row.radii[k]);
            Settings().PutReal24(A::Point(at + A::CapacityRowLoads, k), row.capacities[k]);
        }
    }
    Settings().PutByte(A::CapacityRowCount, static_cast<std::uint8_t>(count));
}


std::vector<std::uint8_t> ImageBytes() { return {Settings().Bytes().begin(), Settings().Bytes().end()}; }

class CapacityTableTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        Settings().PutByte(A::BoomTelescopic, 255);
        Settings().PutReal24(A::LengthPoints, 10);
        PutRows(3);
        ClearFlags();
    }
    void Open() {
        Table().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Table()));
    }

    TMaxVes_Form& Table() { return *TheForms().MaxVes_Form; }
    QTableWidget& Grid() { return *Table().StringGrid1; }
    QString Cell(int column, int row) { return Grid().item(row, column)->text(); }

    // The cell editor that is open now, if any.
    QLineEdit* OpenEditor() {
        for (QLineEdit* e : Grid().viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // Makes the cell current, as a click on it does, and gives the grid the focus.
    void Select(int column, int row) {
        Grid().setFocus();
        Grid().setCurrentCell(row, column);
    }
    // Types `text` over the cell's text, in the editor that the grid opens on it.
    QLineEdit* Type(int column, int row, const QString& text) {
        Select(column, row);
        QLineEdit* editor = nullptr;
        EXPECT_TRUE(RunUntil([&] { return (editor = OpenEditor()) != nullptr; }, 1000)) << "no editor";
        if (!editor) return nullptr;
        editor->selectAll();
        if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Delete);
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), {});
        return editor;
    }
    long double Stored(int row, int column) {
        const std::uint16_t offsets[] = {0, 1, 4, 13, 7, 16, 10, 19};
        return Settings().GetReal24(A::CapacityRow(row) + offsets[column]);
    }
    std::uint8_t ModeByte(int row) { return Settings().GetByte(A::CapacityRow(row)); }
    std::uint8_t RowCount() { return Settings().GetByte(A::CapacityRowCount); }
};

TEST_F(CapacityTableTest, ShowsTheStoredRowsAndEmptiesTheRest) {
    Open();
    EXPECT_EQ(Grid().rowCount(), 100);
    EXPECT_EQ(Grid().columnCount(), 8);
    const QStringList row1{" 2", " 20.00", "  4.00", " 17.00", "  8.00", "  9.00", " 16.00", "  4.00"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Cell(c, 1), row1[c]) << c;
    for (int r = 3; r < 100; ++r)
        for (int c = 0; c < 8; ++c) ASSERT_TRUE(Cell(c, r).isEmpty()) << c << " " << r;
    // The platform's fixed-pitch font (which the offscreen platform of Qt for
    // Windows lacks), and every column wide enough for its text in it.
    EXPECT_EQ(QFontInfo(Grid().font()).family().toStdString(),
              QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family().toStdString());
    const int widths[] = {26, 59, 59, 63, 59, 59, 59, 59};
    const QFontMetrics metrics(Grid().font());
    for (int c = 0; c < 8; ++c) {
        EXPECT_GE(Grid().columnWidth(c), widths[c]) << c;
        EXPECT_LT(metrics.horizontalAdvance(Cell(c, 1)), Grid().columnWidth(c)) << c;
    }
    EXPECT_EQ(Table().focusWidget(), Table().Button1);
    EXPECT_FALSE(Settings().SettingsModified || Settings().SettingsPending);
}

// A full table: every row of the grid is a row of the table, the last one
// included, and moving through the grid keeps the count and marks nothing.
TEST_F(CapacityTableTest, AFullTableOfAHundredRowsShowsThemAllAndKeepsItsCount) {
    for (int r = 0; r < 100; ++r) {
        const std::uint16_t at = A::CapacityRow(r);
        Settings().PutByte(at + A::CapacityRowNumber, static_cast<std::uint8_t>(r + 1));
        Settings().PutReal24(at + A::CapacityRowLength, 10 + r / 10);
        for (int k = 0; k < 3; ++k) {
            Settings().PutReal24(A::Point(at + A::CapacityRowRadii, k), 3.0L * (k + 1));
            Settings().PutReal24(A::Point(at + A::CapacityRowLoads, k), 30.0L - 5 * k);
        }
    }
    Settings().PutByte(A::CapacityRowCount, 100);
    ClearFlags();
    const auto before = ImageBytes();
    Open();
    const QStringList last{"100", " 19.00", "  3.00", " 30.00", "  6.00", " 25.00", "  9.00", " 20.00"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Cell(c, 99), last[c]) << c;
    for (int r = 0; r < 100; ++r) ASSERT_FALSE(Cell(0, r).isEmpty()) << r;
    Select(0, 99);
    Select(3, 99);
    Select(1, 0);
    EXPECT_EQ(RowCount(), 100);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Cell(c, 99), last[c]) << c;
    EXPECT_EQ(ImageBytes(), before);
    EXPECT_FALSE(Settings().SettingsModified || Settings().SettingsPending);
}

// The hundredth row typed below 99 makes the table full.
TEST_F(CapacityTableTest, AModeTypedIntoTheLastRowCountsAHundred) {
    for (int r = 0; r < 99; ++r) Settings().PutByte(A::CapacityRow(r) + A::CapacityRowNumber, 1);
    Settings().PutByte(A::CapacityRowCount, 99);
    ClearFlags();
    Open();
    EXPECT_TRUE(Cell(0, 99).isEmpty());
    Type(0, 99, "7");
    Select(1, 99);
    EXPECT_EQ(ModeByte(99), 7);
    EXPECT_EQ(RowCount(), 100);
    EXPECT_EQ(Cell(0, 99), " 7");
}

TEST_F(CapacityTableTest, ACountAboveAHundredShowsNoRows) {
    Settings().Bytes()[A::CapacityRowCount] = 101;
    Open();
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(Cell(c, 0).isEmpty()) << c;
}

TEST_F(CapacityTableTest, AModeTypedBelowTheTableAddsTheRow) {
    Open();
    Type(0, 3, "2");
    Select(1, 3);
    EXPECT_EQ(Settings().GetByte(760), 2);
    EXPECT_EQ(RowCount(), 4);
    EXPECT_EQ(Cell(0, 3), " 2");
    // A row added is an edit to save and to write like any other.
    EXPECT_TRUE(Settings().SettingsModified && Settings().SettingsPending);
}

TEST_F(CapacityTableTest, ARowTakenAwayIsAnEditToSave) {
    Open();
    ClearFlags();
    Type(0, 2, "");
    Select(1, 2);
    EXPECT_EQ(RowCount(), 2);
    EXPECT_TRUE(Settings().SettingsModified && Settings().SettingsPending);
}

// A screen reader hears a cell's number after its place: the column's head in
// words, the row, and for a point's numbers the row's boom and the radius of
// the point's capacity.
TEST_F(CapacityTableTest, EachCellIsHeardWithItsColumnRowBoomAndRadius) {
    Open();
    const struct {
        int column, row;
        const char* name;
    } cells[] = {
        {0, 1, "Режим, строка 2"},
        {1, 1, "Длина стрелы, строка 2"},
        {2, 1, "Точка 1: вылет, строка 2, стрела 20.00 м"},
        {5, 1, "Точка 2: грузоподъёмность при вылете 8.00 м, строка 2, стрела 20.00 м"},
        {7, 2, "Точка 3: грузоподъёмность при вылете 20.00 м, строка 3, стрела 25.00 м"},
        {3, 5, "Точка 1: грузоподъёмность, строка 6"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        Select(c.column, c.row);
        ASSERT_TRUE(RunUntil([&] { return OpenEditor() != nullptr; }, 1000));
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(OpenEditor());
        EXPECT_EQ(heard->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(heard->text(QAccessible::Value), Cell(c.column, c.row));
    }
}

TEST_F(CapacityTableTest, ACommaTypedInAnyColumnBecomesAPoint) {
    Open();
    for (int c = 0; c < 8; ++c) {
        QLineEdit* editor = Type(c, 0, "1,5");
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), "1.5") << c;
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

TEST_F(CapacityTableTest, ACommaTypedIntoTheGridItselfBecomesAPoint) {
    Open();
    Select(2, 1);
    ASSERT_TRUE(RunUntil([&] { return OpenEditor() != nullptr; }, 1000));
    QTest::keyClick(OpenEditor(), Qt::Key_Escape);
    // Without an open editor a key goes to the grid, which opens one with it.
    QTest::sendKeyEvent(QTest::Click, &Grid(), Qt::Key_unknown, QStringLiteral(","), {});
    ASSERT_TRUE(OpenEditor());
    EXPECT_TRUE(OpenEditor()->text().endsWith('.')) << OpenEditor()->text().toStdString();
}

TEST_F(CapacityTableTest, ARadiusTypedWithACommaIsStoredAndShownWithAPoint) {
    Open();
    QLineEdit* editor = Type(2, 1, "12,5");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "12.5");
    Select(3, 1);
    EXPECT_EQ(Stored(1, 2), 12.5L);
    EXPECT_EQ(Cell(2, 1), " 12.50");
    EXPECT_TRUE(Settings().SettingsModified && Settings().SettingsPending);
}

TEST_F(CapacityTableTest, TextThatIsNoNumberEmptiesTheCellAndStoresNothing) {
    Open();
    const auto before = ImageBytes();
    for (const QString& text : {QStringLiteral("abc"), QStringLiteral("12.5.1"), QStringLiteral("1 2"),
                                QStringLiteral("7т"), QStringLiteral("1e40")}) {
        Type(3, 0, text);
        Select(4, 0);
        EXPECT_TRUE(Cell(3, 0).isEmpty()) << text.toStdString();
        EXPECT_EQ(ImageBytes(), before) << text.toStdString();
        EXPECT_FALSE(Settings().SettingsModified) << text.toStdString();
    }
}

TEST_F(CapacityTableTest, AGapInTheModeColumnEndsTheTable) {
    PutRows(5);
    ClearFlags();
    Open();
    Type(0, 1, "");
    Select(1, 1);
    EXPECT_EQ(RowCount(), 1);
    for (int r = 1; r < 100; ++r)
        for (int c = 0; c < 8; ++c) ASSERT_TRUE(Cell(c, r).isEmpty()) << c << " " << r;
    // The rows below the gap stay in the image until they are overwritten.
    EXPECT_EQ(ModeByte(2), 3);
    EXPECT_EQ(Stored(4, 7), 1.5L);
}

TEST_F(CapacityTableTest, ABoomOfConstantLengthHasItsOneLengthInEveryRow) {
    Settings().PutByte(A::BoomTelescopic, 0);
    Settings().PutReal24(A::LengthPoints, 12.3L);
    ClearFlags();
    Open();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Cell(1, r), " 12.30") << r;
    EXPECT_TRUE(Table().StaticText2->font().strikeOut());
    Type(1, 0, "99");
    Select(2, 0);
    EXPECT_EQ(Cell(1, 0), " 12.30");
    EXPECT_NEAR(Stored(0, 1), 12.3L, 1e-3L);
    // Made telescopic in the geometry window: the rows' own lengths come back.
    Settings().PutByte(A::BoomTelescopic, 255);
    Table().RefreshCapacityGrid();
    EXPECT_FALSE(Table().StaticText2->font().strikeOut());
    EXPECT_EQ(Cell(1, 1), " 20.00");
}

// The boom type chosen in the geometry window re-lays the open table: it
// follows the change notice, not the geometry window reaching into it.
TEST_F(CapacityTableTest, FollowsTheBoomTypeChosenInTheGeometryWindow) {
    Open();
    TGeometry_Form& geometry = *TheForms().Geometry_Form;
    geometry.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&geometry));
    geometry.RadioButton2->click();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Cell(1, r), " 10.00") << r;
    EXPECT_TRUE(Table().StaticText2->font().strikeOut());
    geometry.RadioButton1->click();
    EXPECT_EQ(Cell(1, 1), " 20.00");
    EXPECT_FALSE(Table().StaticText2->font().strikeOut());
}

// A mode is one byte. A number outside 0..255 is refused: the cell shows the
// mode that is stored, so the grid never shows one mode while the recorder
// holds another (300 would have been stored as 44).
TEST_F(CapacityTableTest, AModeOutsideAByteIsRefusedAndTheStoredModeShows) {
    Open();
    const struct {
        const char* typed;
        std::uint8_t stored;
        const char* shown;
    } cases[] = {{"300", 2, " 2"}, {"256", 2, " 2"}, {"-1", 2, " 2"}, {"255", 255, "255"}, {"0", 0, " 0"}};
    for (const auto& c : cases) {
        Type(0, 1, c.typed);
        Select(1, 1);
        EXPECT_EQ(ModeByte(1), c.stored) << c.typed;
        EXPECT_EQ(Cell(0, 1), c.shown) << c.typed;
        EXPECT_EQ(RowCount(), 3) << c.typed;
    }
}

TEST_F(CapacityTableTest, TheFreeTextIsStoredAfterEveryChangeUpTo254Characters) {
    Open();
    Table().Memo1->setPlainText(QString(300, 'x'));
    EXPECT_EQ(Settings().GetByte(A::CapacityText), 254);
    EXPECT_EQ(Settings().GetString(A::CapacityText, 254), std::string(254, 'x'));
    EXPECT_TRUE(Settings().SettingsModified && Settings().SettingsPending);
    // Lines are kept with CR LF, in the recorder's character set. Tab and
    // Shift+Tab leave the text for the next control and add nothing to it.
    Table().Memo1->setPlainText(QStringLiteral("КС-45717\n25 т"));
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        Table().Memo1->setFocus();
        ASSERT_TRUE(Table().Memo1->hasFocus());
        QTest::keyClick(Table().Memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(Table().Memo1, Qt::Key_Tab, modifiers);
        EXPECT_FALSE(Table().Memo1->hasFocus());
    }
    EXPECT_EQ(Cp1251ToUtf8(Settings().GetString(A::CapacityText, 254)), "КС-45717\r\n25 т");
    Table().close();
    Settings().PutString(A::CapacityText, Utf8ToCp1251("Стрела 30 м\r\nГак 0,25 т"), 254);
    Open();
    EXPECT_EQ(Table().Memo1->toPlainText(), QStringLiteral("Стрела 30 м\nГак 0,25 т"));
}

// A pasted or dropped tab enters the settings as a space; one the settings
// hold already is shown as it is and stays.
TEST_F(CapacityTableTest, APastedTabBecomesASpaceAndAStoredOneIsShown) {
    Open();
    Table().Memo1->setPlainText(QStringLiteral("Гак"));
    Table().Memo1->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QStringLiteral("\t0,25\tт"));
    Table().Memo1->paste();
    EXPECT_EQ(Cp1251ToUtf8(Settings().GetString(A::CapacityText, 254)), "Гак 0,25 т");
    Table().close();
    Settings().PutString(A::CapacityText, Utf8ToCp1251("Гак\t0,25 т"), 254);
    Open();
    EXPECT_EQ(Table().Memo1->toPlainText(), QStringLiteral("Гак\t0,25 т"));
    ClearFlags();
    Table().Memo1->moveCursor(QTextCursor::End);
    Table().Memo1->paste();
    EXPECT_EQ(Cp1251ToUtf8(Settings().GetString(A::CapacityText, 254)), "Гак\t0,25 т 0,25 т");
}

TEST_F(CapacityTableTest, AStoredTextLongerThanTheFieldShowsEmpty) {
    Settings().Bytes()[A::CapacityText] = 255;
    Open();
    EXPECT_TRUE(Table().Memo1->toPlainText().isEmpty());
    EXPECT_EQ(Settings().GetByte(A::CapacityText), 255) << "showing it stores nothing";
}

// What the engineer typed last, without choosing another cell, is stored
// too: in the cell that was current when the window opened, and in the cell
// that is current when it closes, by its button or by its title bar.
TEST_F(CapacityTableTest, TheLastEditBeforeClosingIsStored) {
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "ЗАКРЫТЬ" : "title bar");
        Open();
        Type(2, 2, "4,75");  // the editor stays open
        byButton ? Table().Button1->click() : static_cast<void>(Table().close());
        EXPECT_FALSE(Table().isVisible());
        EXPECT_EQ(Stored(2, 2), 4.75L);

        Open();  // (2, 2) is current again; an edit there needs no other cell
        Type(2, 2, "6");
        byButton ? Table().Button1->click() : static_cast<void>(Table().close());
        EXPECT_EQ(Stored(2, 2), 6);
    }
}

// The geometry window refreshes the grid when the boom type changes.
TEST_F(CapacityTableTest, AnEditIsStoredBeforeAnotherWindowRefreshesTheGrid) {
    Open();
    Type(2, 1, "7,5");
    Table().RefreshCapacityGrid();
    EXPECT_EQ(Stored(1, 2), 7.5L);
    EXPECT_EQ(Cell(2, 1), "  7.50");
}

TEST_F(CapacityTableTest, ClosingCountsTheRows) {
    Open();
    Type(0, 3, "6");
    Table().close();
    EXPECT_EQ(ModeByte(3), 6);
    EXPECT_EQ(RowCount(), 4);
}

TEST_F(CapacityTableTest, AnEditInTheCellCurrentAtOpeningIsStoredWhenItIsLeft) {
    Open();
    ASSERT_EQ(Grid().currentRow(), 0);
    ASSERT_EQ(Grid().currentColumn(), 0);
    // The grid's focus opens the editor on its current cell.
    Grid().setFocus();
    EXPECT_TRUE(RunUntil([&] { return OpenEditor() != nullptr; }, 1000));
    Type(0, 0, "9");
    Select(1, 0);
    EXPECT_EQ(ModeByte(0), 9);
}

// A cell left as it was shown is not stored again: passing through the grid
// marks nothing and keeps the decimals that the grid does not show.
TEST_F(CapacityTableTest, PassingThroughCellsChangesNothing) {
    Settings().PutReal24(A::Point(A::CapacityRow(0) + A::CapacityRowRadii, 0), 3.1416L);
    Settings().PutByte(A::CapacityRowCount, 3);
    ClearFlags();
    const auto before = ImageBytes();
    Open();
    EXPECT_EQ(Cell(2, 0), "  3.14");
    for (const auto& [c, r] : {std::pair{2, 0}, {3, 0}, {0, 1}, {1, 2}, {0, 0}, {2, 0}}) Select(c, r);
    Table().close();
    EXPECT_EQ(ImageBytes(), before);
    EXPECT_FALSE(Settings().SettingsModified || Settings().SettingsPending);
}

TEST_F(CapacityTableTest, ControlsAreNamedForAccessibility) {
    const struct {
        QWidget* widget;
        const char* name;
        const char* human;
    } controls[] = {
        {Table().Memo1, "Memo1", nullptr},           {Table().StringGrid1, "StringGrid1", nullptr},
        {Table().Button1, "Button1", "ЗАКРЫТЬ"},     {Table().StaticText1, "StaticText1", " Реж."},
        {Table().StaticText2, "StaticText2", "Длина стрелы"}, {Table().StaticText3, "StaticText3", "Точка 1"},
        {Table().StaticText4, "StaticText4", "Вылет"},        {Table().StaticText5, "StaticText5", "Грузоп."},
        {Table().StaticText6, "StaticText6", "Точка 2"},      {Table().StaticText7, "StaticText7", "Вылет"},
        {Table().StaticText8, "StaticText8", "Грузоп."},      {Table().StaticText9, "StaticText9", "Точка 3"},
        {Table().StaticText10, "StaticText10", "Вылет"},      {Table().StaticText11, "StaticText11", "Грузоп."},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_TRUE(c.widget->accessibleDescription().isEmpty()) << c.name;
        EXPECT_FALSE(c.widget->accessibleName().isEmpty()) << c.name;
        if (c.human) {
            EXPECT_EQ(c.widget->accessibleName(), QString::fromUtf8(c.human)) << c.name;
        }
    }
}

// ---- the load chart view ----

class CapacityViewTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        Settings().PutByte(A::BoomTelescopic, 255);
        PutRows(4);
        Open();
    }
    void Open() {
        View().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View()));
        View().Timer1->stop();  // the test ticks
    }
    void Live(std::int32_t row, long double radius, long double load, long double percent) {
        CraneState& s = TheCraneState();
        s.ChartRow = row, s.Radius = radius, s.Load = load, s.LoadPercent = percent;
        View().Timer1Timer();
    }

    TMaxVesView_Form& View() { return *TheForms().MaxVesView_Form; }
    TCapacityChart& Chart() { return *View().Chart1; }
    // A chart pixel in the coordinates of the bar's parent, the chart.
    QPoint InView(QPointF chartPoint) { return chartPoint.toPoint(); }
    QPoint PixelOf(double radius, double capacity) { return InView(Chart().PixelOf(QPointF(radius, capacity))); }
    QRect Bar() { return View().Shape1->geometry(); }
    QColor BarColour() { return View().Shape1->palette().color(QPalette::Window); }
    std::vector<QPointF> Curve() {
        const QList<QPointF> points = Chart().Points();
        return {points.begin(), points.end()};
    }
    // How many pixels across the line the curve is drawn red, through the
    // middle of the segment between two of its points.
    int RedAcrossTheLine(const QImage& image, int point) {
        const QPointF a = Chart().PixelOf(Curve()[point]), b = Chart().PixelOf(Curve()[point + 1]);
        const QPointF middle = (a + b) / 2, along = b - a;
        const QPointF across = QPointF(-along.y(), along.x()) / std::hypot(along.x(), along.y());
        int red = 0;
        for (double t = -10; t <= 10; t += 0.25) {
            const QColor c = image.pixelColor((middle + t * across).toPoint());
            red += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
        return red / 4;
    }
    static std::vector<QPointF> Expected(std::int32_t row) {
        std::vector<QPointF> points;
        for (const CurvePoint& p : CapacityCurve(row))
            points.emplace_back(static_cast<double>(p.radius), static_cast<double>(p.capacity));
        return points;
    }
};

TEST_F(CapacityViewTest, DrawsTheRowsCurveUnderTheTopCapacityOfTheTable) {
    Live(2, 8, 3, 50);
    EXPECT_EQ(Curve(), Expected(2));
    EXPECT_EQ(Curve().size(), 50u);
    EXPECT_DOUBLE_EQ(static_cast<double>(Chart().YRange().from), 0);
    EXPECT_NEAR(static_cast<double>(Chart().YRange().to), 1.05 * 25, 1e-9);
    EXPECT_DOUBLE_EQ(static_cast<double>(Chart().XRange().from), Expected(2).front().x());
    EXPECT_DOUBLE_EQ(static_cast<double>(Chart().XRange().to), Expected(2).back().x());
    // The axes' ends are the plot area's corners.
    const QRectF plot = Chart().PlotArea();
    EXPECT_EQ(Chart().PixelOf({Expected(2).front().x(), 0}), plot.bottomLeft());
    EXPECT_EQ(Chart().PixelOf({Expected(2).back().x(), 1.05 * 25}), plot.topRight());
}

// The curve is painted where its points land: a red line about 4 pixels
// wide, nothing red beside it.
TEST_F(CapacityViewTest, TheCurveIsARedLineFourPixelsWide) {
    Live(2, 8, 3, 50);
    const QImage image = Chart().grab().toImage();
    for (const int point : {5, 20, 40}) {
        SCOPED_TRACE(point);
        EXPECT_EQ(image.pixelColor(PixelOf(Curve()[point].x(), Curve()[point].y())), QColor(Qt::red));
        EXPECT_NEAR(RedAcrossTheLine(image, point), TCapacityChart::LineWidth, 1);
    }
    EXPECT_NE(image.pixelColor(PixelOf(Curve()[20].x(), Curve()[20].y() + 2)), QColor(Qt::red));
}

// Radii typed in falling order still give a curve along the rising radius.
TEST_F(CapacityViewTest, TheCurvesPointsAreInRisingRadiusOrder) {
    for (int k = 0; k < 3; ++k)
        Settings().PutReal24(A::Point(A::CapacityRow(2) + A::CapacityRowRadii, k), 12.0L / (1 << k));
    Live(2, 8, 3, 50);
    const std::vector<QPointF> curve = Curve();
    EXPECT_TRUE(std::is_sorted(curve.begin(), curve.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); }));
    std::vector<QPointF> expected = Expected(2);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(curve, expected);
}

TEST_F(CapacityViewTest, TheBarIsLimeBelow105PercentAndRedFromThere) {
    const std::pair<long double, QColor> cases[] = {
        {104.9L, QColor(0, 255, 0)}, {105, QColor(255, 0, 0)}, {0, QColor(0, 255, 0)}, {250, QColor(255, 0, 0)}};
    for (const auto& [percent, colour] : cases) {
        Live(1, 8, 3, percent);
        EXPECT_EQ(BarColour(), colour) << static_cast<double>(percent);
    }
}

TEST_F(CapacityViewTest, TheBarGoesWhileTheLinkIsLostAndComesBack) {
    Live(1, 8, 3, 50);
    ASSERT_TRUE(View().Shape1->isVisible());
    TheCraneState().Stale = true;
    Live(1, 8, 3, 50);
    EXPECT_FALSE(View().Shape1->isVisible());
    EXPECT_EQ(Curve(), Expected(1));  // the crane's chart itself stays
    TheCraneState().Stale = false;
    Live(1, 8, 3, 50);
    EXPECT_TRUE(View().Shape1->isVisible());
}

TEST_F(CapacityViewTest, TheBarStandsOnZeroAsHighAsTheLoadAndAtLeastFourPixels) {
    const struct {
        long double load;
        int expectedHeightOf;  // the load whose pixel size the bar has; -1 for the least
    } cases[] = {{12, 12}, {5, 5}, {0.01L, -1}, {0, -1}, {-3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.load));
        Live(1, 8, c.load, 40);
        const QPoint zero = PixelOf(8, 0);
        EXPECT_NEAR(Bar().bottom() + 1, zero.y(), 1);
        EXPECT_EQ(Bar().width(), 10);
        const int expected = c.expectedHeightOf < 0 ? 4 : zero.y() - PixelOf(8, c.expectedHeightOf).y();
        EXPECT_NEAR(Bar().height(), expected, 1);
        EXPECT_GE(Bar().height(), 4);
    }
}

// The bar's place is held within the plot area itself, whatever the
// window's size, rather than within fixed pixels.
TEST_F(CapacityViewTest, TheBarsPlaceIsHeldWithinThePlot) {
    Live(1, 8, 3, 40);
    const QRectF plot = Chart().PlotArea();
    const QPoint left = InView(plot.bottomLeft()), right = InView(plot.bottomRight());
    const struct {
        long double radius;
        int centre;
    } cases[] = {{-50, left.x()}, {0, left.x()}, {1000, right.x()}, {8, PixelOf(8, 0).x()}};
    for (const auto& c : cases) {
        Live(1, c.radius, 3, 40);
        EXPECT_NEAR(Bar().left() + 5, c.centre, 1) << static_cast<double>(c.radius);
    }
    View().resize(900, 600);
    ASSERT_TRUE(RunUntil([&] { return Chart().PlotArea() != plot; }, 1000));
    EXPECT_NEAR(Bar().left() + 5, PixelOf(8, 0).x(), 1) << "the bar moves with the plot";
    Live(1, 1000, 3, 40);
    EXPECT_NEAR(Bar().left() + 5, InView(Chart().PlotArea().bottomRight()).x(), 1);
}

TEST_F(CapacityViewTest, TheCurveIsRedrawnOnlyWhenTheRowChanges) {
    Live(1, 8, 3, 40);
    const std::vector<QPointF> row1 = Expected(1);
    ASSERT_EQ(Curve(), row1);
    Settings().PutReal24(A::Point(A::CapacityRow(1) + A::CapacityRowRadii, 0), 2);  // edited meanwhile
    Live(1, 9, 4, 45);
    EXPECT_EQ(Curve(), row1) << "same row: the curve stays";
    Live(2, 9, 4, 45);
    EXPECT_EQ(Curve(), Expected(2));
    Live(1, 9, 4, 45);
    EXPECT_EQ(Curve(), Expected(1));
    EXPECT_NE(Expected(1), row1);
    // Each show forgets the row drawn before.
    Settings().PutReal24(A::Point(A::CapacityRow(1) + A::CapacityRowRadii, 0), 3);
    View().close();
    Open();
    EXPECT_EQ(View().DrawnRow(), -1);
    Live(1, 9, 4, 45);
    EXPECT_EQ(Curve(), Expected(1));
}

TEST_F(CapacityViewTest, TheTimerTicksWhileTheWindowIsShown) {
    View().close();
    TheCraneState().ChartRow = 3;
    View().show();
    EXPECT_TRUE(View().Timer1->isActive());
    EXPECT_EQ(View().Timer1->interval(), 300);
    ASSERT_TRUE(RunUntil([&] { return View().DrawnRow() == 3; }, 3000));
    EXPECT_EQ(Curve(), Expected(3));
    View().Button1->click();
    EXPECT_FALSE(View().isVisible());
    EXPECT_FALSE(View().Timer1->isActive());
}

// A screen reader hears the chart's name and what it shows: the curve's ends
// and, while the bar stands, the current load at its radius.
TEST_F(CapacityViewTest, TheChartTellsWhatItShows) {
    Live(1, 8, 3, 40);
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(View().Chart1);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(View().Chart1->accessibleName(), "Грузоподъемность по вылету");
    const QString first = QLocale().toString(Expected(1).front().y(), 'f', 2);
    EXPECT_TRUE(chart->text(QAccessible::Name).startsWith("Грузоподъемность по вылету: от " + first + " т на вылете "))
        << chart->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(chart->text(QAccessible::Value).endsWith("; текущая загрузка 3,00 т на вылете 8,00 м"))
        << chart->text(QAccessible::Value).toStdString();
    TheCraneState().Stale = true;
    Live(1, 8, 3, 40);
    EXPECT_FALSE(chart->text(QAccessible::Value).contains("текущая")) << "no bar, no load";
}

TEST_F(CapacityViewTest, AnEmptyTableStillPlacesTheBarInThePlot) {
    ResetSettings();
    Live(0, 5, 2, 10);
    const QRect plot(InView(Chart().PlotArea().topLeft()), InView(Chart().PlotArea().bottomRight()));
    EXPECT_EQ(Curve().size(), 50u);
    EXPECT_NEAR(Bar().left() + 5, plot.right(), 1);
    EXPECT_GE(Bar().top(), 0);
    EXPECT_LE(Bar().bottom(), Chart().height());
}

// ---- the view against the simulated crane ----

// The demo crane at work behind the in-process recorder: as it telescopes,
// the view draws the row that the live state chooses, and the bar follows
// the radius and the load.
class CapacityViewLiveTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        const std::vector<std::uint8_t> demo = DemoSettings();
        ASSERT_EQ(demo.size(), A::FileBytes);
        recorder_.LoadSettings(demo);
        ports_->Attach(1, &recorder_);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(StartedUp()) << dialogs_->shown.join(" | ").toStdString();
        Main().Timer3->stop();  // the test measures
        View().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View()));
        View().Timer1->stop();  // and ticks
    }
    TMaxVesView_Form& View() { return *TheForms().MaxVesView_Form; }
};

TEST_F(CapacityViewLiveTest, FollowsTheCranesRowRadiusAndLoad) {
    TCapacityChart& chart = *View().Chart1;
    std::set<std::int32_t> rows;
    std::set<int> places, heights;
    constexpr int kSeconds = 2 * 3600;
    int second = 0;
    for (; second < kSeconds && (rows.size() < 3 || places.size() < 20 || heights.size() < 20); ++second) {
        recorder_.Advance(1.0);
        MeasureCraneState(TheCraneState());
        View().Timer1Timer();
        const CraneState& s = TheCraneState();
        ASSERT_EQ(View().DrawnRow(), s.ChartRow) << second << " s";
        const std::uint16_t radii = A::CapacityRow(s.ChartRow) + A::CapacityRowRadii;
        ASSERT_NEAR(chart.Points().at(0).x(), 0.9 * static_cast<double>(Settings().GetReal24(radii)), 1e-9);
        const QRectF plot = chart.PlotArea();
        const QPointF at = chart.PixelOf(QPointF(static_cast<double>(s.Radius), 0));
        const QPoint centre = QPointF(std::clamp(at.x(), plot.left(), plot.right()), at.y()).toPoint();
        const QRect bar = View().Shape1->geometry();
        ASSERT_NEAR(bar.left() + 5, centre.x(), 1) << second << " s";
        ASSERT_EQ(View().Shape1->palette().color(QPalette::Window),
                  s.LoadPercent >= 105 ? QColor(255, 0, 0) : QColor(0, 255, 0));
        rows.insert(s.ChartRow);
        places.insert(bar.left());
        heights.insert(bar.height());
    }
    RecordProperty("simulated seconds", second);
    EXPECT_GE(rows.size(), 3u) << "the boom telescopes through the load chart's rows";
    EXPECT_GE(places.size(), 20u) << "the bar moves with the radius";
    EXPECT_GE(heights.size(), 20u) << "and grows and shrinks with the load";
}

}  // namespace
}  // namespace kbln::test
