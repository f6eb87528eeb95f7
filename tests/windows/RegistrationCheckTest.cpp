// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Gist_.cpp and windows/GistHistogram.cpp, with windows/Unit1.cpp's measurement
// timer while the window is open.
// The registration check window against the simulated recorder: the
// histogram and counters, the current load, the operational log following the
// recorder, the clearings and what they report, and the main window's
// measurement timer and calibration group while the window is open.

#include <QAccessible>
#include <QHeaderView>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "link/Commands.h"
#include "settings/Layout.h"
#include "settings/OperationLog.h"
#include "settings/Real24.h"
#include "sim/RecorderMemory.h"
#include "tests/support/RegistrationDumps.h"
#include "tests/windows/ProgramFixture.h"
#include "widgets/ExtText.h"
#include "windows/DateText.h"
#include "windows/Gist_.h"
#include "windows/Progress_.h"

namespace kbln::test {
namespace {

using namespace StorageAddr;
using sim::GetLe;
using sim::PutLe;

// StartAtWork gets this moment, and the test of the statistics clearing expects it, encoded, in
// the four histogram stamps. Changing it changes both sides together.
const DateTime kNow{2024, 5, 6, 7, 8, 9};
// The exact wording matters: the clearing tests compare whole lists of shown dialogs with these
// two questions.
const QString kClearStatistics = QStringLiteral("Вся статистическая информация будет удалена ! Вы уверены ?");
const QString kClearLog = QStringLiteral("Вся оперативная информация будет удалена ! Вы уверены ?");
// The window's Timer1 interval, which one of the tests checks. Waits of 2 * kTickMs are therefore
// 800 ms, long enough for a whole period wherever in it the wait begins.
constexpr int kTickMs = 400;

// A log record in plain values, which PutRecord encodes. The defaults make a record that is shown,
// since bit 7 of the flags is clear, so a test names just the fields it is about.
struct Record {
    std::uint8_t flags = 0x01;
    DateTime stamp{2024, 3, 15, 10, 20, 30};
    long double boomLength = 12.5L, radius = 7.25L, load = 1.5L, loadPercent = 62.5L, azimuth = 180;
};

// The tests set up the recorder by writing straight into its simulated storage and RAM, then let
// the window read that memory over the link and look at its widgets. Nothing written here reaches
// the window before it is reopened or its timer ticks.
class RegistrationCheckTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        StartAtWork(kNow);
    }

    // The form belongs to the program and is the same object at each opening, so whatever must be
    // fresh has to be renewed by the opening itself.
    TGist_Form& Gist() { return *TheForms().Gist_Form; }
    std::vector<std::uint8_t>& Storage() { return recorder_.Memory().storage; }
    std::vector<std::uint8_t>& Ram() { return recorder_.Memory().ram; }

    // Opens the window as the engineer does, with the main window's button.
    void Open() {
        Main().Button11->click();
        ASSERT_TRUE(Gist().isVisible());
    }
    // Closing first makes the button open the window anew, so that it reads the newest record
    // again and starts its grid over. Closing a window that is not open does no harm, so a test
    // may begin with this. The wrapper is needed because a fatal assertion in Open ends Open
    // alone.
    void Reopen() {
        Gist().close();
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    // Lets the window's timer tick at least once.
    void Tick() { QTest::qWait(kTickMs + 150); }

    // Encodes the number as the recorder stores it and overwrites as many bytes as the encoding
    // has. Nothing checks the range, so the address must leave room for them before the end of the
    // storage.
    void Put24(std::size_t at, long double x) {
        const Real24 r = EncodeReal24(x);
        std::copy(r.begin(), r.end(), Storage().begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Writes the record's fields at their offsets from the start of record n. The write index
    // stays where it was, so the window takes the record for the newest only after SetWriteIndex(n
    // + 1).
    void PutRecord(int n, const Record& r) {
        const std::size_t at = LogRecord(n);
        Storage()[at + LogFlags] = r.flags;
        const ClockRecord stamp = EncodeClockRecord(r.stamp);
        std::copy(stamp.begin(), stamp.end(), Storage().begin() + static_cast<std::ptrdiff_t>(at + LogStamp));
        Put24(at + LogBoomLength, r.boomLength);
        Put24(at + LogRadius, r.radius);
        Put24(at + LogLoad, r.load);
        Put24(at + LogLoadPercent, r.loadPercent);
        Put24(at + LogAzimuth, r.azimuth);
    }
    // The index is a two-byte number in the recorder's RAM naming the record to be written next.
    // The newest record is the one before it.
    std::uint16_t WriteIndex() { return static_cast<std::uint16_t>(GetLe(Ram(), RamAddr::LogWriteIndex, 2)); }
    void SetWriteIndex(std::uint16_t w) { PutLe(Ram(), RamAddr::LogWriteIndex, w, 2); }
    // The recorder's own azimuth switch (the image's may say otherwise).
    void SetRecorderAzimuth(std::uint8_t flag) { recorder_.Memory().settings[SettingsAddr::AzimuthFitted] = flag; }

    // A cell without an item reads as empty text, so a row that was never filled compares equal to
    // seven empty strings.
    QStringList Cells(int row) {
        QStringList cells;
        for (int c = 0; c < Gist().StringGrid1->columnCount(); ++c) {
            const QTableWidgetItem* item = Gist().StringGrid1->item(row, c);
            cells << (item ? item->text() : QString());
        }
        return cells;
    }
    int Rows() { return Gist().StringGrid1->rowCount(); }
    // The grid holds rows only for records; the last row is always empty.
    int LogRows() { return Rows() - 1; }

    // Works the crane until the recorder has written at least `records` log records more.
    void WorkCrane(int records) {
        // The log is a ring, so the progress is a difference modulo its length: from index 1980 to
        // index 3 in a ring of 1984 it is 3 - 1980 + 1984 = 7 records. Asking for a whole ring or
        // more could never succeed, as the difference falls back to zero.
        const std::uint16_t from = WriteIndex();
        for (int i = 0; i < 7200 && (WriteIndex() - from + LogRecordCount) % LogRecordCount < records; ++i)
            recorder_.Advance(1.0);
        // The loop also ends after 7200 steps, so this tells a crane that wrote too little from
        // one that wrote enough.
        ASSERT_GE((WriteIndex() - from + LogRecordCount) % LogRecordCount, records);
    }

    // Reads since `mark` of the recorder's storage at `address`.
    int StorageReadsSince(std::size_t mark, std::uint16_t address) {
        // The mark is an earlier result of StorageReads, used as a position in the list of storage
        // reads; a count of RAM reads would point to the wrong place. A read counts only if it
        // starts at the address, not if it merely covers it.
        const auto reads = SentWithCode(Cmd::ReadStorage);
        return static_cast<int>(std::count_if(reads.begin() + static_cast<std::ptrdiff_t>(mark), reads.end(),
                                              [&](const Request& r) { return r.address == address; }));
    }
    std::size_t StorageReads() { return SentWithCode(Cmd::ReadStorage).size(); }

    void DoubleClickChart() { QTest::mouseDClick(Gist().Chart1, Qt::LeftButton); }
    // An item view receives its mouse events through its viewport, so the click has to go there
    // and not to the grid itself.
    void DoubleClickLog() { QTest::mouseDClick(Gist().StringGrid1->viewport(), Qt::LeftButton); }

    // The texts over the bars from left to right; a bar without data has a dash.
    QStringList ChartMarks() {
        QStringList marks;
        for (int bar = 0; bar < HistogramBars; ++bar) marks << Gist().Chart1->MarkText(bar);
        return marks;
    }
};

TEST_F(RegistrationCheckTest, TheWindowShowsTheRecordWrittenLast) {
    // The newest record is the one before the write index. Index 0 means the ring has just
    // wrapped, so it gives 1983, and an index beyond the ring, such as 5000 or 65535, gives the
    // last record too.
    const struct {
        std::uint16_t writeIndex;
        int shown;
    } cases[] = {
        {1, 0}, {2, 1}, {0, 1983}, {1983, 1982}, {1984, 1983}, {5000, 1983}, {65535, 1983},
    };
    // Each candidate record carries its own number as its boom length.
    for (int n : {0, 1, 255, 1982, 1983}) PutRecord(n, {.boomLength = static_cast<long double>(n)});
    SetRecorderAzimuth(255);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writeIndex);
        SetWriteIndex(c.writeIndex);
        ASSERT_NO_FATAL_FAILURE(Reopen());
        EXPECT_EQ(Gist().LogIndex, c.shown);
        ASSERT_EQ(LogRows(), 1);
        // The boom length tells which record was really read, so the row is checked apart from
        // LogIndex. The cell has a leading space, hence the trimming.
        EXPECT_EQ(Cells(0)[1].trimmed(), QString::number(c.shown) + ",00м");
    }
}

// A row must take its decimal point and date from the default locale, and its azimuth switch from
// the recorder.
TEST_F(RegistrationCheckTest, ALogRowShowsTheRecordInTheSystemFormats) {
    // Flags 0x05 have bits 0 and 2 set, which are channels 1 and 3, hence "1_3____" in the last
    // cell.
    const Record r{.flags = 0x05};
    PutRecord(10, r);
    SetWriteIndex(11);
    const struct {
        const char* name;
        std::uint8_t recorderAzimuth, imageAzimuth;
        QLocale locale;
        QStringList values;  // the cells after the date and time
    } cases[] = {
        {"azimuth measured, Russian", 255, 0, QLocale(QLocale::Russian, QLocale::Russia),
         {" 12,50м", " 7,25м", " 1,50т", " 62,5%", "  180°", "      1_3____"}},
        {"no azimuth in the recorder, English", 0, 255, QLocale(QLocale::English, QLocale::UnitedStates),
         {" 12.50м", " 7.25м", " 1.50т", " 62.5%", " ------", "      1_3____"}},
        {"a switch byte other than 255", 1, 255, QLocale(QLocale::Russian, QLocale::Russia),
         {" 12,50м", " 7,25м", " 1,50т", " 62,5%", " ------", "      1_3____"}},
    };
    // The default locale holds for the whole process, so it is put back after the loop for the
    // tests that follow.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.locale);
        SetRecorderAzimuth(c.recorderAzimuth);
        // The image disagrees with the recorder in each case: 0 against 255, 255 against 0 and 255
        // against 1. A window that asked the image would show the opposite azimuth cell. Only 255
        // in the recorder counts as fitted.
        Settings().PutByte(SettingsAddr::AzimuthFitted, c.imageAzimuth);
        Settings().SettingsPending = false;
        ASSERT_NO_FATAL_FAILURE(Reopen());
        ASSERT_EQ(LogRows(), 1);
        // The expected stamp is made after the locale has been set, so it is formatted under the
        // same default locale as the row.
        EXPECT_EQ(Cells(0), QStringList{ShortDateLongTime(r.stamp)} + c.values);
        EXPECT_EQ(Cells(1), QStringList(7, QString())) << "an empty row waits for the next record";
    }
    QLocale::setDefault(before);
}

// Bits 0 to 6 stand for channels 1 to 7, each shown as its digit or an underscore: 0x40 is bit 6
// alone and gives "______7". Bit 7 marks a record that is not to be shown, whatever the other bits
// say, so 0x85 gives no row although channels 1 and 3 are set.
TEST_F(RegistrationCheckTest, TheFlagsGiveTheChannelsOrNoRowAtAll) {
    const struct {
        std::uint8_t flags;
        const char* channels;  // nullptr: no row
    } cases[] = {
        {0x05, "      1_3____"}, {0x7F, "      1234567"}, {0x00, "      _______"}, {0x40, "      ______7"},
        {0x80, nullptr},         {0xFF, nullptr},         {0x85, nullptr},
    };
    // Write index 1 makes record 0 the newest, which is the record each case rewrites.
    SetWriteIndex(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        PutRecord(0, {.flags = c.flags});
        ASSERT_NO_FATAL_FAILURE(Reopen());
        if (c.channels) {
            ASSERT_EQ(LogRows(), 1);
            EXPECT_EQ(Cells(0)[6].toStdString(), c.channels);
        } else {
            EXPECT_EQ(LogRows(), 0);
            EXPECT_EQ(Cells(0), QStringList(7, QString()));
        }
    }
}

TEST_F(RegistrationCheckTest, TheGridHasItsColumnsAndKeepsTheNewestRowsInSight) {
    ASSERT_NO_FATAL_FAILURE(Open());
    QTableWidget& grid = *Gist().StringGrid1;
    const char* headers[] = {"    Дата - время", " Длина", " Вылет", "  Вес", " Загр.", " Азимут", "   Разовые команды"};
    const int widths[] = {138, 58, 55, 50, 51, 57, 163};
    ASSERT_EQ(grid.columnCount(), 7);
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(grid.horizontalHeaderItem(c)->text().toStdString(), headers[c]);
        // The date and time take what the grid's font needs, at least the definition's width.
        if (c == 0)
            EXPECT_GE(grid.columnWidth(c), widths[c]);
        else
            EXPECT_EQ(grid.columnWidth(c), widths[c]);
    }
    // Two digits in each of day, month, hours, minutes and seconds make a long stamp; it must fit
    // the column in the font the grid really uses.
    const QString longestStamp = ShortDateLongTime({2026, 12, 28, 23, 58, 58});
    EXPECT_LT(grid.fontMetrics().horizontalAdvance(longestStamp), grid.columnWidth(0)) << longestStamp.toStdString();
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    // More rows than the page can show at once, so that the later additions have to scroll.
    for (int n = 0; n < 25; ++n) PutRecord(n, {.boomLength = static_cast<long double>(n)});
    Gist().PageControl1->setCurrentWidget(Gist().TabSheet2);
    for (int n = 0; n < 25; ++n) {
        // The rows are added directly, without waiting for the timer. The loop runs no events, so
        // no tick can add a row of its own in between.
        Gist().LogIndex = static_cast<std::uint16_t>(n);
        Gist().AddLogRow();
        // Eighteen rows fit, the empty one included. With 18 rows the top one is still row 0; with
        // 19 it is row 1, so each further record moves the view down by one.
        EXPECT_EQ(grid.rowAt(0), std::max(0, Rows() - 18)) << n;
        EXPECT_LE(grid.rowViewportPosition(Rows() - 1) + grid.rowHeight(Rows() - 1), grid.viewport()->height())
            << "the empty row is in sight";
    }
}

TEST_F(RegistrationCheckTest, TheStatisticsPageShowsTheHistogramAndCounters) {
    // Count i gets 1000 + i, and the bars start at count 1: the 10% bar shows 1001 and the 130%
    // bar 1013. Count 0 has no bar, so a chart that was off by one would show 1000 first.
    for (int i = 0; i < HistogramCounts; ++i) PutLe(Storage(), HistogramCount(0, i), 1000 + i, 4);
    // Above the largest signed 32-bit number, so a counter read as signed would come out negative.
    // It is shown without group separators, unlike the marks of the bars.
    PutLe(Storage(), TotalCycles, 4000000000u, 4);
    // The stored number is in 256ths: 1000 / 256 = 3.90625, shown with three decimals as 3.906.
    PutLe(Storage(), CharacteristicNumber, 1000, 4);
    const struct {
        QLocale locale;
        QString characteristic, firstMark;
    } cases[] = {
        // The Russian groups are parted by a no-break space.
        {QLocale(QLocale::Russian, QLocale::Russia), "3,906  ", "1\u00A0001"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3.906  ", "1,001"},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        ASSERT_NO_FATAL_FAILURE(Reopen());
        // The figures arrive with the window's reads after opening, so the test waits for them
        // while events run. The other figures are compared once this one has come.
        ASSERT_TRUE(RunUntil([&] { return Gist().StaticText2->text() == c.characteristic; }, 2000))
            << Gist().StaticText2->text().toStdString();
        EXPECT_EQ(Gist().StaticText1->text(), "4000000000  ");
        for (int bar = 0; bar < 13; ++bar) EXPECT_EQ(Gist().Chart1->Count(bar), 1001u + bar) << bar;
        EXPECT_TRUE(ChartMarks().contains(c.firstMark)) << ChartMarks().join(" | ").toStdString();
    }
    QLocale::setDefault(before);
    const TGistHistogram& chart = *Gist().Chart1;
    EXPECT_EQ(chart.BarLabel(0), "10%");
    EXPECT_EQ(chart.BarLabel(12), "130%");
    // Side by side from the left of the plot to its right, each from zero as high as its count.
    const QRectF plot = chart.PlotArea();
    EXPECT_DOUBLE_EQ(chart.BarRect(0).left(), plot.left());
    EXPECT_DOUBLE_EQ(chart.BarRect(12).right(), plot.right());
    // The widget is painted into an image so that the colours can be checked as drawn, and not
    // just as BarColour reports them.
    const QImage image = Gist().Chart1->grab().toImage();
    for (int bar = 0; bar < 13; ++bar) {
        SCOPED_TRACE(bar);
        const QRectF box = chart.BarRect(bar);
        if (bar > 0) {
            EXPECT_DOUBLE_EQ(box.left(), chart.BarRect(bar - 1).right());
        }
        EXPECT_NEAR(box.width(), plot.width() / 13, 1e-9);
        EXPECT_DOUBLE_EQ(box.bottom(), chart.PixelOf({0, 0}).y());
        // The expected height goes through the chart's own mapping from counts to pixels, so the
        // check holds for whatever axis range the chart has chosen.
        EXPECT_DOUBLE_EQ(box.top(), chart.PixelOf({0, 1001.0 + bar}).y());
        EXPECT_GE(chart.YRange().to, 1013) << "the highest bar in the plot";
        // Bar 10 is the 110% bar, as bar 0 is the 10% one; bars 10 to 12 are red and the rest
        // green.
        const QColor colour = bar >= 10 ? QColor(Qt::red) : QColor(0, 128, 0);  // red from 110 %
        EXPECT_EQ(chart.BarColour(bar), colour);
        EXPECT_EQ(image.pixelColor(box.center().toPoint()), colour) << "painted so";
    }
}

// A new recorder's erased counters were never written: they say so, not
// 4294967295 cycles, and an erased histogram bar stays empty instead of
// dwarfing the others.
TEST_F(RegistrationCheckTest, ErasedCountersShowNoData) {
    PutLe(Storage(), TotalCycles, 0xFFFFFFFFu, 4);
    PutLe(Storage(), CharacteristicNumber, 0xFFFFFFFFu, 4);
    for (int i = 0; i < HistogramCounts; ++i) PutLe(Storage(), HistogramCount(0, i), 20 * i, 4);
    // This must follow the loop, which would otherwise write 20 over it. Count 1 belongs to bar 0.
    PutLe(Storage(), HistogramCount(0, 1), 0xFFFFFFFFu, 4);  // the bar of 10 %
    ASSERT_NO_FATAL_FAILURE(Reopen());
    ASSERT_TRUE(RunUntil([&] { return Gist().StaticText1->text() == "нет данных  "; }, 2000))
        << Gist().StaticText1->text().toStdString();
    EXPECT_EQ(Gist().StaticText2->text(), "нет данных  ");
    const TGistHistogram& chart = *Gist().Chart1;
    // The last bar gets 20 * 13 = 260. The texts and the bars are waited for separately, so the
    // test does not depend on which is read first.
    ASSERT_TRUE(RunUntil([&] { return chart.Count(12) == 260; }, 2000));
    EXPECT_EQ(ChartMarks().mid(0, 2), (QStringList{"—", "40"}));
    EXPECT_DOUBLE_EQ(chart.BarRect(0).height(), 0);
    // The highest real count is 260. Had the erased count taken part in scaling, the axis would
    // reach past four thousand million.
    EXPECT_LT(chart.YRange().to, 1000) << "the axis fits the counts there are";
    QAccessibleInterface* histogram = QAccessible::queryAccessibleInterface(Gist().Chart1);
    ASSERT_NE(histogram, nullptr);
    EXPECT_TRUE(histogram->text(QAccessible::Name).startsWith("Гистограмма загрузки: 10% нет данных, 20% 40, "))
        << histogram->text(QAccessible::Name).toStdString();
    // Only the value with all 32 bits set means no data; one less is still a count and is shown as
    // such.
    PutLe(Storage(), TotalCycles, 0xFFFFFFFEu, 4);
    ASSERT_TRUE(RunUntil([&] { return Gist().StaticText1->text() == "4294967294  "; }, 2000))
        << Gist().StaticText1->text().toStdString();
}

// The window shows of each dump, put into the recorder's storage, the
// figures the report and `kbln04ctl stats` tell of it.
TEST_F(RegistrationCheckTest, TheStatisticsPageShowsADumpsFiguresAsTheReportAndStatsDo) {
    const auto shownNumber = [](const QString& text) {
        return QString(text).trimmed().replace(QLocale().decimalPoint(), QChar('.')).toDouble();
    };
    // True once the whole page agrees with the dump. It is polled, so a figure that has not
    // arrived yet just means another try. A figure the dump lacks must be shown as a dash over its
    // bar or as the text for no data.
    const auto shows = [&](const RegistrationDump& d) {
        for (int bar = 0; bar < HistogramBars; ++bar)
            if (d.bars[bar] ? Gist().Chart1->Count(bar) != *d.bars[bar] : Gist().Chart1->MarkText(bar) != "—")
                return false;
        const QString cycles = d.totalCycles ? QString::number(*d.totalCycles) + "  " : "нет данных  ";
        if (Gist().StaticText1->text() != cycles) return false;
        const QString characteristic = Gist().StaticText2->text();
        // Half a unit of the third decimal, the most that rounding for display can take away.
        return d.characteristic ? std::abs(shownNumber(characteristic) - static_cast<double>(*d.characteristic)) < 0.0005
                                : characteristic == "нет данных  ";
    };
    for (const RegistrationDump& d : RegistrationDumps()) {
        SCOPED_TRACE(d.what);
        Storage() = d.storage;
        ASSERT_NO_FATAL_FAILURE(Reopen());
        EXPECT_TRUE(RunUntil([&] { return shows(d); }, 2000))
            << Gist().StaticText1->text().toStdString() << " | " << Gist().StaticText2->text().toStdString() << " | "
            << ChartMarks().join(" ").toStdString();
    }
}

// A screen reader hears the histogram's name and every bar's count.
TEST_F(RegistrationCheckTest, TheHistogramTellsItsCounts) {
    for (int i = 0; i < HistogramCounts; ++i) PutLe(Storage(), HistogramCount(0, i), 20 * i, 4);
    ASSERT_NO_FATAL_FAILURE(Reopen());
    // The name is compared as a whole, so the test first waits for the last bar's count.
    ASSERT_TRUE(RunUntil([&] { return Gist().Chart1->Count(12) == 260; }, 2000));
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(Gist().Chart1);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->text(QAccessible::Name), "Гистограмма загрузки: 10% 20, 20% 40, 30% 60, 40% 80, 50% 100, 60% 120, "
                                              "70% 140, 80% 160, 90% 180, 100% 200, 110% 220, 120% 240, 130% 260");
}

// The colour follows the load itself and not the rounded text: 9.9 and 10 both read "10%", but
// only 10 is red.
TEST_F(RegistrationCheckTest, TheCurrentLoadTurnsRedFromTenPercent) {
    const struct {
        long double percent;
        const char* text;
        bool red;
    } cases[] = {
        {0, "Текущая загрузка 0%", false},     {9.9, "Текущая загрузка 10%", false},
        {10, "Текущая загрузка 10%", true},    {10.1, "Текущая загрузка 10%", true},
        {125, "Текущая загрузка 125%", true},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Real24 r = EncodeReal24(c.percent);
        std::copy(r.begin(), r.end(), Ram().begin() + RamAddr::CurrentLoadPercent);
        Tick();
        EXPECT_EQ(Gist().Label3->text().toStdString(), c.text);
        EXPECT_EQ(Gist().Label3->palette().color(QPalette::WindowText), c.red ? QColor(Qt::red) : QColor(Qt::black));
    }
}

// The load of 42% is above the red limit, so the black text afterwards shows that the colour is
// reset together with the number. The reading must come back by itself when the link does.
TEST_F(RegistrationCheckTest, TheCurrentLoadIsNoReadingWhileTheLinkIsLost) {
    const Real24 r = EncodeReal24(42);
    std::copy(r.begin(), r.end(), Ram().begin() + RamAddr::CurrentLoadPercent);
    ASSERT_NO_FATAL_FAILURE(Open());
    Tick();
    ASSERT_EQ(Gist().Label3->text().toStdString(), "Текущая загрузка 42%");
    Link().LinkOpen = false;
    Link().LinkLost = true;
    Tick();
    EXPECT_EQ(Gist().Label3->text(), QStringLiteral("Текущая загрузка ") + TExtText::NoDataText);
    EXPECT_EQ(Gist().Label3->palette().color(QPalette::WindowText), QColor(Qt::black));
    Link().LinkLost = false;
    Link().LinkOpen = true;
    Tick();
    EXPECT_EQ(Gist().Label3->text().toStdString(), "Текущая загрузка 42%");
}

TEST_F(RegistrationCheckTest, TheLogPageReadsNoStatisticsButFollowsTheLog) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Gist().Timer1->interval(), kTickMs);
    ASSERT_TRUE(RunUntil([&] { return Gist().StaticText1->text() == "нет данных  "; }, 2000));  // erased
    Gist().PageControl1->setCurrentWidget(Gist().TabSheet2);
    // One wait after changing the page lets reads begun for the statistics page pass before the
    // marks are taken.
    Tick();
    const std::size_t mark = StorageReads();
    const std::size_t ramMark = SentWithCode(Cmd::ReadRam).size();
    // Changed while the log page is in front: the text must stay as it was until the statistics
    // page is shown again, and then become 7.
    PutLe(Storage(), TotalCycles, 7, 4);
    PutRecord(0, {.flags = 0x7F});
    SetWriteIndex(1);
    ASSERT_TRUE(RunUntil([&] { return LogRows() == 1; }, 2 * kTickMs));
    EXPECT_EQ(Cells(0)[6], "      1234567");
    Tick();
    // Neither the counters, the histogram nor the current load may be read for a page that is out
    // of sight.
    EXPECT_EQ(StorageReadsSince(mark, TotalCycles), 0);
    EXPECT_EQ(StorageReadsSince(mark, HistogramBarAddress(0)), 0);
    const auto ramReads = SentWithCode(Cmd::ReadRam);
    EXPECT_EQ(std::count_if(ramReads.begin() + static_cast<std::ptrdiff_t>(ramMark), ramReads.end(),
                            [](const Request& r) { return r.address == RamAddr::CurrentLoadPercent; }),
              0);
    EXPECT_EQ(Gist().StaticText1->text(), "нет данных  ");

    Gist().PageControl1->setCurrentWidget(Gist().TabSheet1);
    EXPECT_TRUE(RunUntil([&] { return Gist().StaticText1->text() == "7  "; }, 2 * kTickMs));
}

// The measurement timer and the calibration group have to come back whichever way the window goes,
// including a plain hide without a close.
TEST_F(RegistrationCheckTest, TheMeasurementRestsWhileTheWindowIsOpenHoweverItCloses) {
    const struct {
        const char* way;
        std::function<void(TGist_Form&)> close;
    } cases[] = {
        {"Button1", [](TGist_Form& g) { g.Button1->click(); }},
        {"Button2", [](TGist_Form& g) { g.PageControl1->setCurrentWidget(g.TabSheet2); g.Button2->click(); }},
        {"title bar", [](TGist_Form& g) { g.close(); }},
        {"hidden by the program", [](TGist_Form& g) { g.hide(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // From the second case on, these also check that the way of closing before it restored the
        // main window.
        ASSERT_TRUE(Main().Timer3->isActive());
        ASSERT_TRUE(Main().GroupBox3->isEnabled());
        ASSERT_NO_FATAL_FAILURE(Open());
        EXPECT_FALSE(Main().Timer3->isActive());
        EXPECT_FALSE(Main().GroupBox3->isEnabled());
        EXPECT_TRUE(Gist().Timer1->isActive());
        Tick();
        EXPECT_FALSE(Main().Timer3->isActive()) << "the window's ticks leave it resting";
        c.close(Gist());
        EXPECT_FALSE(Gist().isVisible());
        EXPECT_FALSE(Gist().Timer1->isActive());
        EXPECT_TRUE(Main().Timer3->isActive());
        EXPECT_TRUE(Main().GroupBox3->isEnabled());
    }
}

TEST_F(RegistrationCheckTest, ARecordTheCraneMakesAppearsAtTheNextTick) {
    SetRecorderAzimuth(255);
    ASSERT_NO_FATAL_FAILURE(Open());
    Gist().PageControl1->setCurrentWidget(Gist().TabSheet2);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int rows = LogRows();
        // The crane stops at the first new record, so exactly one row is due. The index is read
        // again below to decode that same record from storage and compare it with the row.
        ASSERT_NO_FATAL_FAILURE(WorkCrane(1));
        ASSERT_TRUE(RunUntil([&] { return LogRows() == rows + 1; }, 2 * kTickMs));
        const int newest = LastLogRecord(WriteIndex());
        const LogEntry e = DecodeLogRecord(Storage(), newest);
        // The new record fills the row that was empty, whose number is the count of records before
        // it.
        const QStringList cells = Cells(rows);
        EXPECT_EQ(cells[0], ShortDateLongTime(*e.stamp));
        // The last character is the unit. The tolerance is half of the last digit shown: 0.005 for
        // two decimals, and 0.5 below for whole degrees.
        EXPECT_NEAR(cells[1].chopped(1).replace(',', '.').toDouble(), static_cast<double>(*e.boomLength), 0.005);
        EXPECT_NEAR(cells[5].chopped(1).toDouble(), static_cast<double>(*e.azimuth), 0.5);
        EXPECT_EQ(cells[6], "      " + QString::fromStdString(ChannelText(e.flags)));
    }
}

// The crane first works so that there is something to lose. A refusal must leave storage and RAM
// byte for byte as they were; a consent must change the statistics and nothing beside them.
TEST_F(RegistrationCheckTest, ClearingTheStatisticsZeroesExactlyItsAreasAndTheyGrowAgain) {
    ASSERT_NO_FATAL_FAILURE(WorkCrane(20));
    ASSERT_NE(GetLe(Storage(), TotalCycles, 4), 0u);
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto storage = Storage();
    const auto ram = Ram();

    dialogs_->asks = {false};
    DoubleClickChart();
    EXPECT_EQ(dialogs_->shown, QStringList{kClearStatistics});
    EXPECT_EQ(Storage(), storage);
    EXPECT_EQ(Ram(), ram);

    dialogs_->asks = {true};
    const int beeps = dialogs_->beeps;
    DoubleClickChart();
    EXPECT_EQ(dialogs_->shown.size(), 2);
    EXPECT_EQ(dialogs_->beeps, beeps + 1);
    // The expected memory is built from the copy taken before the clearing, so a stray write
    // anywhere else would show as a difference. The first range ends before the copy of the log
    // index, which belongs to the log.
    auto expectedStorage = storage;
    std::fill(expectedStorage.begin() + RamCounterCopies, expectedStorage.begin() + LogIndexCopy, 0);
    std::fill(expectedStorage.begin() + TotalCycles, expectedStorage.begin() + ServiceCraneRegNumber, 0);
    const ClockRecord now = EncodeClockRecord(kNow);
    // The four histogram stamps get the recorder's present time, not zeros.
    for (int b = 0; b < 4; ++b) std::copy(now.begin(), now.end(), expectedStorage.begin() + HistogramStamp(b));
    EXPECT_EQ(Storage(), expectedStorage);
    auto expectedRam = ram;
    // The RAM counters end where the log's write index begins, so the index must survive a
    // clearing of the statistics.
    std::fill(expectedRam.begin() + RamAddr::RamCounters, expectedRam.begin() + RamAddr::LogWriteIndex, 0);
    EXPECT_EQ(Ram(), expectedRam);
    ASSERT_TRUE(RunUntil([&] { return Gist().StaticText1->text() == "0  "; }, 2 * kTickMs));
    EXPECT_EQ(Gist().StaticText2->text(), "0,000  ");

    ASSERT_NO_FATAL_FAILURE(WorkCrane(20));
    ASSERT_TRUE(RunUntil([&] { return Gist().StaticText1->text() != "0  "; }, 2 * kTickMs));
    EXPECT_EQ(Gist().StaticText1->text(), QString::number(GetLe(Storage(), TotalCycles, 4)) + "  ");
    // The sum is enough here: which bars grow depends on the loads the crane happened to lift.
    std::uint32_t counted = 0;
    for (int bar = 0; bar < 13; ++bar) counted += Gist().Chart1->Count(bar);
    EXPECT_GT(counted, 0u);
}

TEST_F(RegistrationCheckTest, ClearingTheLogEmptiesEveryRecordAndResetsBothIndexes) {
    ASSERT_NO_FATAL_FAILURE(WorkCrane(20));
    // A value other than zero, so that the reset of the index copy can be seen.
    PutLe(Storage(), LogIndexCopy, 17, 2);
    ASSERT_NO_FATAL_FAILURE(Open());
    Gist().PageControl1->setCurrentWidget(Gist().TabSheet2);
    ASSERT_EQ(LogRows(), 1);
    const auto storage = Storage();

    dialogs_->asks = {false};
    // The header is a widget of its own with its own viewport, so a double click there takes
    // another path than one on the rows.
    QTest::mouseDClick(Gist().StringGrid1->horizontalHeader()->viewport(), Qt::LeftButton);
    EXPECT_EQ(dialogs_->shown, QStringList{kClearLog}) << "the header is the grid's too";
    EXPECT_EQ(Storage(), storage);
    dialogs_->shown.clear();

    // The first message pump of the clearing runs this while the progress window shows.
    TProgress_Form& progress = *TheForms().Progress_Form;
    bool pumpedWithProgress = false;
    QString progressCaption;
    // Sees the progress window being shown and returns false, so the event goes on to the window
    // as usual.
    struct ShowWatch : QObject {
        std::function<void()> onShow;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show && onShow) onShow();
            return false;
        }
    } watch;
    // Showing the progress window only queues the check. It runs when the clearing next handles
    // events, that is, while the clearing is under way. The captured locals outlive it because the
    // double click on the log returns only after the clearing has ended.
    watch.onShow = [&] {
        progressCaption = progress.windowTitle();
        QTimer::singleShot(0, &progress, [&] {
            pumpedWithProgress = progress.isVisible();
            DoubleClickChart();  // a clearing under way starts no other
        });
    };
    progress.installEventFilter(&watch);

    dialogs_->asks = {true};
    const int beeps = dialogs_->beeps;
    DoubleClickLog();
    progress.removeEventFilter(&watch);
    // A single question proves that the double click on the chart during the clearing was ignored:
    // a second clearing would have asked its own.
    EXPECT_EQ(dialogs_->shown, QStringList{kClearLog});
    EXPECT_EQ(dialogs_->beeps, beeps + 1);
    EXPECT_EQ(progressCaption, "Очистка протокола.");
    EXPECT_TRUE(pumpedWithProgress);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.ProgressBar1->value(), 0);

    auto expected = storage;
    // Only the flags are overwritten. 0xFF has bit 7 set, which is enough to keep a record out of
    // the grid, so its other fields keep their old bytes.
    for (int n = 0; n < LogRecordCount; ++n) expected[LogRecord(n) + LogFlags] = 0xFF;
    PutLe(expected, LogIndexCopy, 0, 2);
    EXPECT_EQ(Storage(), expected) << "the flags of every record and the index copy, nothing else";
    EXPECT_EQ(WriteIndex(), 0);
    EXPECT_EQ(Rows(), 1) << "one empty row until the recorder writes a record";
    EXPECT_EQ(Cells(0), QStringList(7, QString()));

    ASSERT_NO_FATAL_FAILURE(WorkCrane(1));
    EXPECT_TRUE(RunUntil([&] { return LogRows() == 1; }, 2 * kTickMs));
}

// Each case makes one write fail and expects a second dialog naming the memory and the address,
// and no beep of success.
TEST_F(RegistrationCheckTest, AClearingWriteThatFailsIsReportedWithoutABeep) {
    const QString statistics = QStringLiteral("Статистическая информация удалена не полностью ! Ошибка записи в ");
    const QString log = QStringLiteral("Оперативная информация удалена не полностью ! Ошибка записи в ");
    const struct {
        const char* name;
        int code;
        std::uint16_t address;
        bool log;
        QString message;
        // The statistics are cleared in an order: a failure at a counter copy leaves the last RAM
        // counter alone, while a failure at histogram count 1090 comes after that counter was
        // zeroed. A log clearing does not touch it at all.
        bool lastRamCounterZeroed;  // the clearing went on that far
    } cases[] = {
        {"a counter copy", Cmd::WriteStorageDword, RamCounterCopies, false, statistics + "накопитель по адресу 784", false},
        {"a RAM counter", Cmd::WriteRamDword, RamAddr::RamCounter(2), false, statistics + "ОЗУ регистратора по адресу 172",
         false},
        {"the last histogram count", Cmd::WriteStorageDword, 1090, false, statistics + "накопитель по адресу 1090", true},
        {"a log record", Cmd::WriteStorageByte, LogRecord(5), true, log + "накопитель по адресу 2208", false},
        {"the log index", Cmd::WriteRamWord, RamAddr::LogWriteIndex, true, log + "ОЗУ регистратора по адресу 184", false},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Renewed for each case, since a log clearing that gets partway has already marked records
        // as empty and earlier cases may have zeroed the counter.
        for (int n = 0; n < 10; ++n) PutRecord(n, {});
        SetWriteIndex(10);
        PutLe(Ram(), RamAddr::RamCounter(4), 55, 4);
        sim::Fault fault = sim::Fault::AtAddress(sim::FaultKind::Silent, c.address);
        // Ties the fault to the one write command, so other commands at the same address are still
        // answered.
        fault.code = c.code;
        recorder_.Faults().Add(fault);
        dialogs_->shown.clear();
        dialogs_->asks = {true};
        const int beeps = dialogs_->beeps;
        c.log ? DoubleClickLog() : DoubleClickChart();
        // The faults go before the checks, so that none is left over for the next case.
        recorder_.Faults().Clear();
        ASSERT_EQ(dialogs_->shown.size(), 2);
        EXPECT_EQ(dialogs_->shown[1], c.message);
        EXPECT_EQ(dialogs_->beeps, beeps);
        EXPECT_FALSE(TheForms().Progress_Form->isVisible());
        EXPECT_EQ(GetLe(Ram(), RamAddr::RamCounter(4), 4), c.lastRamCounterZeroed ? 0u : 55u)
            << "a clearing stops at its failed write";
        if (c.log) {
            // With a failure at record 5 the index is never reached; with a failure at the index
            // itself the write does not take effect. Either way it stays 10.
            EXPECT_EQ(WriteIndex(), 10) << "a log clearing that stopped leaves the recorder's index";
        }
    }
}

TEST_F(RegistrationCheckTest, AFailedReadLeavesWhatTheWindowShowed) {
    PutLe(Storage(), TotalCycles, 5, 4);
    PutLe(Storage(), CharacteristicNumber, 512, 4);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(RunUntil([&] { return Gist().StaticText1->text() == "5  "; }, 2000));
    // Two reads fail, one for each page: the total cycles and the log's write index. All other
    // reads still succeed.
    for (auto [code, address] : {std::pair<int, int>{Cmd::ReadStorage, TotalCycles}, {Cmd::ReadRam, RamAddr::LogWriteIndex}}) {
        sim::Fault fault = sim::Fault::AtAddress(sim::FaultKind::Silent, static_cast<std::uint16_t>(address));
        fault.code = code;
        recorder_.Faults().Add(fault);
    }
    PutLe(Storage(), TotalCycles, 6, 4);
    PutLe(Storage(), CharacteristicNumber, 1024, 4);
    PutRecord(0, {});
    SetWriteIndex(1);
    // The characteristic number goes from 512 / 256 = 2 to 1024 / 256 = 4, and its read does not
    // fail. Seeing 4,000 proves that the window has read again since the faults were set, so the
    // unchanged figures below are not merely early.
    ASSERT_TRUE(RunUntil([&] { return Gist().StaticText2->text() == "4,000  "; }, 2000));
    Tick();
    EXPECT_EQ(Gist().StaticText1->text(), "5  ");
    EXPECT_EQ(LogRows(), 0);
    // A read that fails in the background must not interrupt the engineer with a message.
    EXPECT_TRUE(dialogs_->shown.isEmpty());
}

}  // namespace
}  // namespace kbln::test
