// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl on files alone: show, diff and JSON of settings files, the log
// and the statistics of storage dumps.

#include <cstdlib>

#include "CtlTestSupport.h"
#include "link/ClockRecord.h"
#include "report/JsonReader.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "settings/Real24.h"
#include "settings/SettingsFile.h"
#include "support/RegistrationDumps.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;
namespace S = StorageAddr;

// Compares whole lines, so the column padding counts and a line with an extra value at its end
// does not pass, as it would in a search for a substring.
bool HasLine(const std::string& text, const std::string& line) {
    const auto lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A small crane: a few fields of every kind set, the rest zero.
SettingsImage Crane() {
    SettingsImage image;
    // Gives 10, 20 and 30.
    for (int k = 0; k < 3; ++k) image.PutReal24(A::Point(A::LengthPoints, k), 10.0L * (k + 1));
    image.PutReal24(A::SupplyVolts, 10.05L);
    image.PutByte(A::BoomTelescopic, 255);
    // Quotes and a line break are put in on purpose: show has to escape them in its text and in
    // its JSON. The image holds Windows-1251, hence the conversion from the UTF-8 of this source.
    image.PutString(A::CapacityText, Utf8ToCp1251("Стрела \"10\"\r\nx"), A::CapacityTextMax);
    image.PutString(A::ChannelName(0), Utf8ToCp1251("ПУСК"), A::ChannelNameMax);
    // show prints as many table rows as this count says, whatever the bytes of later rows hold.
    image.PutByte(A::CapacityRowCount, 2);
    // Row r gets the number r + 1 and the length 20 + 10r. Its radii double from 5 to 10 and 20,
    // and its loads are 30 - 8k - 6r: 30, 22, 14 in row 0 and 24, 16, 8 in row 1. The two rows
    // thus differ in number, length and loads, and a mixed-up row shows.
    for (int r = 0; r < 2; ++r) {
        image.PutByte(A::CapacityRow(r), static_cast<std::uint8_t>(r + 1));
        image.PutReal24(A::CapacityRow(r) + A::CapacityRowLength, 20.0L + 10 * r);
        for (int k = 0; k < 3; ++k) {
            image.PutReal24(A::CapacityRow(r) + A::CapacityRowRadii + 3 * k, 5.0L * (1 << k));
            image.PutReal24(A::CapacityRow(r) + A::CapacityRowLoads + 3 * k, 30.0L - 8 * k - 6 * r);
        }
    }
    // The nine values are all different, so swapped indices cannot go unnoticed: (2, 1) is 2 + 0.5
    // + 0.2 = 2.7, while (1, 2) is 2 + 1 + 0.1 = 3.1.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) image.PutReal24(A::LoadSensitivities(i, j), 2 + 0.5L * j + 0.1L * i);
    return image;
}

class CtlFileTest : public CtlTest {
protected:
    // Saves through the program's own writer, unlike the tests that put raw bytes into a file. The
    // image is taken by value, so the caller's stays as it was. A failed save is reported but does
    // not stop the test, which then fails on the file it wanted to read.
    std::string Save(const std::string& name, SettingsImage image) {
        std::string error;
        EXPECT_TRUE(SaveSettingsFile(Path(name), image, {}, error)) << error;
        return Path(name);
    }
};

TEST_F(CtlFileTest, ShowPrintsEveryFieldDecoded) {
    const CtlResult r = Run({"show", Save("crane.krn", Crane())});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "LengthPoints          10  20  30")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "SupplyVolts           10.05")) << r.out;
    // The stored byte is 255; the field that was left at 0 reads "no" in the next check.
    EXPECT_TRUE(HasLine(r.out, "BoomTelescopic        yes")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "AzimuthFitted         no")) << r.out;
    // The line break in the text appears as the characters \r\n, which keeps the field on one line
    // and the line count below valid.
    EXPECT_TRUE(HasLine(r.out, "CapacityText          \"Стрела \\\"10\\\"\\r\\nx\"")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "OneShotChannelNames   \"ПУСК\"  \"\"  \"\"  \"\"  \"\"  \"\"  \"\"")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "LoadSensitivities     [2  2.5  3]  [2.1  2.6  3.1]  [2.2  2.7  3.2]")) << r.out;
    // The index in brackets counts from 0 while Number is the stored byte, so row [1] shows Number
    // 2.
    EXPECT_TRUE(HasLine(r.out, "CapacityTable[1]      Number 2  Length 30  Radii [5  10  20]  Capacities [24  16  8]"))
        << r.out;
    EXPECT_FALSE(r.out.find("CapacityTable[2]") != std::string::npos) << "rows beyond CapacityRowCount";
    EXPECT_EQ(Lines(r.out).size(), 32u);  // 30 fields on a line each, the table on two
}

TEST_F(CtlFileTest, ShowJsonKeysTheFieldsByName) {
    const CtlResult r = Run({"show", "--json", Save("crane.krn", Crane())});
    ASSERT_EQ(r.code, 0) << r.err;
    // The first part opens the object and the last one closes it, which fixes SettingsAreaHead as
    // the first key and LoadSensitivities as the last. The parts between may stand anywhere.
    for (const char* part :
         {"{\"SettingsAreaHead\":0,", "\"LengthPoints\":[10,20,30],", "\"SupplyVolts\":10.05,", "\"BoomTelescopic\":true,",
          "\"CapacityText\":\"Стрела \\\"10\\\"\\r\\nx\",", "\"OneShotChannelNames\":[\"ПУСК\",\"\",\"\",\"\",\"\",\"\",\"\"],",
          "\"CapacityTable\":[{\"Number\":1,\"Length\":20,\"Radii\":[5,10,20],\"Capacities\":[30,22,14]},"
          "{\"Number\":2,\"Length\":30,\"Radii\":[5,10,20],\"Capacities\":[24,16,8]}],",
          "\"LoadSensitivities\":[[2,2.5,3],[2.1,2.6,3.1],[2.2,2.7,3.2]]}"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    // A raw line break from CapacityText would split the output and raise this count.
    EXPECT_EQ(Lines(r.out).size(), 1u);
}

// An erased image: every number about -1.7e38, 255 rows that the table has
// room for 100 of; the output is JSON that a JSON reader takes.
TEST_F(CtlFileTest, ShowJsonOfAnErasedFileIsValidJson) {
    SettingsImage erased;
    erased.Bytes().fill(0xFF);
    const CtlResult r = Run({"show", "--json", Save("erased.krn", erased)});
    ASSERT_EQ(r.code, 0) << r.err;
    // The search covers keys as well as values, so a field name containing one of these letter
    // groups would fail here too.
    for (const char* bad : {"nan", "inf", "NaN"}) EXPECT_EQ(r.out.find(bad), std::string::npos) << bad;
    WriteBytes(Path("erased.json"), Bytes(r.out.begin(), r.out.end()));
    // The build's interpreter, unless the run names another (one that a user
    // without the builder's rights can start).
    const char* python = std::getenv("KBLN04_PYTHON");
    // What the bytes 0xFF must become: a table cut at 100 rows, an area head of -1, a true flag,
    // and offsets within one percent of -1.7e38. The stored value is about -1.7014e38, which gives
    // a ratio of 1.0008.
    const std::string check = std::string(python ? python : KBLN_PYTHON) +
                              " -c 'import json,sys; d=json.load(open(sys.argv[1])); "
                              "assert len(d[\"CapacityTable\"]) == 100; assert d[\"SettingsAreaHead\"] == -1; "
                              "assert abs(d[\"LoadOffsets\"][2][1] / -1.7e38 - 1) < 0.01; assert d[\"RodCompensation\"] is True' " +
                              Path("erased.json");
    // The exit code is 0 if the text was parsed and the asserts held. The failure message is cut
    // to 400 characters, since an erased image prints a long table.
    EXPECT_EQ(std::system(check.c_str()), 0) << r.out.substr(0, 400);
}

TEST_F(CtlFileTest, DiffPrintsOnlyWhatDiffers) {
    // Three changes make eleven lines, because the smaller row count takes away row 1 with its
    // eight values. The bytes of that row are the same in both files: what is compared is the rows
    // each file shows, and a row that one file lacks reads "(none)".
    SettingsImage other = Crane();
    other.PutReal24(A::Point(A::LengthPoints, 1), 25);
    other.PutString(A::ChannelName(0), Utf8ToCp1251("СТОП"), A::ChannelNameMax);
    other.PutByte(A::CapacityRowCount, 1);
    const std::string a = Save("a.krn", Crane()), b = Save("b.krn", other);
    const CtlResult r = Run({"diff", a, b});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out,
              "CapacityRowCount: 2 -> 1\n"
              "LengthPoints[1]: 20 -> 25\n"
              "CapacityTable[1].Number: 2 -> (none)\n"
              "CapacityTable[1].Length: 30 -> (none)\n"
              "CapacityTable[1].Radii[0]: 5 -> (none)\n"
              "CapacityTable[1].Radii[1]: 10 -> (none)\n"
              "CapacityTable[1].Radii[2]: 20 -> (none)\n"
              "CapacityTable[1].Capacities[0]: 24 -> (none)\n"
              "CapacityTable[1].Capacities[1]: 16 -> (none)\n"
              "CapacityTable[1].Capacities[2]: 8 -> (none)\n"
              "OneShotChannelNames[0]: \"ПУСК\" -> \"СТОП\"\n");
    // A file compared with itself prints nothing and gives 0, as diff does.
    const CtlResult same = Run({"diff", a, a});
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(same.out, "");
}

// write-settings sends every byte of the file, named or not: diff counts the
// bytes that no field shows, such as the rows past the table's count.
TEST_F(CtlFileTest, DiffCountsTheBytesOutsideTheNamedFields) {
    const Bytes demo = ReadBytes(DemoPath());
    ASSERT_EQ(demo.size(), 4938u);
    WriteBytes(Path("a.krn"), demo);
    const int rows = demo[A::CapacityRowCount];
    // With more than 13 rows in the demo, byte 1000 would belong to a row that is shown, and its
    // case would expect the wrong line.
    ASSERT_LT(rows, 13) << "byte 1000 lies in row 13";
    const struct {
        std::vector<std::size_t> offsets;
        std::string out;
    } cases[] = {
        {{100}, "1 byte differs outside the named fields\n"},
        {{200}, "1 byte differs outside the named fields\n"},
        {{1000}, "1 byte differs outside the named fields\n"},
        {{4900}, "1 byte differs outside the named fields\n"},
        {{100, 200, 1000, 4900}, "4 bytes differ outside the named fields\n"},
        // The first row's number is a named field, shown as such.
        {{A::CapacityRow(0)}, "CapacityTable[0].Number: " + std::to_string(demo[A::CapacityRow(0)]) + " -> " +
                                  std::to_string(demo[A::CapacityRow(0)] ^ 0x01) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        // Each case starts from the unchanged demo, so the flips do not add up over the cases.
        Bytes changed = demo;
        // Flipping a bit changes the byte whatever the demo holds there; writing a fixed value
        // might leave it as it was.
        for (const std::size_t at : c.offsets) changed[at] ^= 0x01;
        WriteBytes(Path("b.krn"), changed);
        const CtlResult r = Run({"diff", Path("a.krn"), Path("b.krn")});
        // A difference outside the named fields is enough for the code 1, the same as one in a
        // named field.
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

// show fails with 1; diff answers as diff and cmp do, 2 for trouble, since 1 says "different".
TEST_F(CtlFileTest, ASettingsFileThatCannotBeReadFails) {
    const CtlResult missing = Run({"show", Path("missing.krn")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("Такого файла нет !"), std::string::npos);
    // A directory stands for a name that exists but does not read as a file.
    std::filesystem::create_directory(Path("folder.krn"));
    const std::string a = Save("a.krn", Crane());
    // The unreadable file is given second, then first, so neither side may be skipped. Nothing
    // goes to the standard output, where a partial listing could pass for a difference.
    for (const auto& files : {std::pair{a, Path("missing.krn")}, {Path("missing.krn"), a}, {a, Path("folder.krn")}}) {
        const CtlResult diff = Run({"diff", files.first, files.second});
        EXPECT_EQ(diff.code, 2) << files.first << " " << files.second;
        EXPECT_EQ(diff.out, "");
        EXPECT_NE(diff.err, "");
    }
}

// Any length is shown as far as it goes, with a warning that says what of the file counts.
TEST_F(CtlFileTest, ShowWarnsOfAFileOfAnotherLength) {
    const std::string saved = Save("crane.krn", Crane());
    // The output for the file of regular length, which the longer ones have to match.
    const std::string shown = Run({"show", saved}).out;
    const Bytes file = ReadBytes(saved);
    Bytes longer = file;
    // The added bytes are 0x77 and not 0, so one that found its way into a field would change the
    // output.
    longer.resize(5000, 0x77);
    // Four lengths: the regular one without a warning, one beyond the image's 4946 bytes, one too
    // short, and one between file and image. In the last, the four bytes past 4938 land on the
    // addresses 4938 to 4941.
    const struct {
        Bytes bytes;
        std::string warning;
    } cases[] = {
        {file, ""},
        {longer, "has more than 4946 bytes, a settings file 4938; only its first 4946 bytes are read, the rest is ignored"},
        {Bytes(file.begin(), file.begin() + 100), "has 100 bytes, a settings file 4938; the bytes it lacks read as 0"},
        {Bytes(longer.begin(), longer.begin() + 4942),
         "has 4942 bytes, a settings file 4938; the bytes beyond it are read as the image's addresses 4938 to 4941"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        WriteBytes(Path("x.krn"), c.bytes);
        const CtlResult r = Run({"show", Path("x.krn")});
        // Another length brings a warning, not a failure.
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, c.warning.empty() ? "" : "kbln04ctl: warning: " + Path("x.krn") + " " + c.warning + "\n");
        // The file of 100 bytes is left out, as the fields it lacks read as 0 and its output must
        // differ.
        if (c.bytes.size() >= 4938) {
            EXPECT_EQ(r.out, shown);
        }
    }
}

// A dump with three log records: record 1 empty, records 0 and 5 in use.
Bytes Dump() {
    // Starts from erased storage, so whatever is not written below reads as never written.
    Bytes dump(S::StorageSize, 0xFF);
    // Writes a number in its 24-bit form at the given offset. The bytes go in the order
    // EncodeReal24 returns them.
    auto put24 = [&](std::size_t at, long double x) {
        const Real24 r = EncodeReal24(x);
        std::copy(r.begin(), r.end(), dump.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // Writes one log record: the flags byte, the time stamp, then five numbers. The radius is half
    // of base, so 20.5 yields 10.25, and the load, percentage and azimuth are the same in the
    // records written here.
    auto putRecord = [&](int n, std::uint8_t flags, const DateTime& t, long double base) {
        const std::size_t at = S::LogRecord(n);
        dump[at] = flags;
        const ClockRecord stamp = EncodeClockRecord(t);
        std::copy(stamp.begin(), stamp.end(), dump.begin() + static_cast<std::ptrdiff_t>(at + S::LogStamp));
        put24(at + S::LogBoomLength, base);
        put24(at + S::LogRadius, base / 2);
        put24(at + S::LogLoad, 1.25L);
        put24(at + S::LogLoadPercent, 62.5L);
        put24(at + S::LogAzimuth, 180);
    };
    // Bits 0 to 6 of the flags stand for channels 1 to 7: 0x05 has bits 0 and 2 set, which the log
    // shows as 1_3____.
    putRecord(0, 0x05, {2024, 3, 15, 10, 20, 30}, 20.5L);
    // Bit 7 marks the record as empty. Its stamp and numbers are filled in all the same, to show
    // that the flags byte alone keeps it out of the log. Untouched records read 0xFF and drop out
    // in the same way.
    putRecord(1, 0x80, {2024, 3, 15, 10, 21, 0}, 30);
    putRecord(5, 0x7F, {2024, 12, 31, 23, 59, 59}, 12);
    // The log must list this record with empty columns, not with the numbers that erased bytes
    // decode to.
    dump[S::LogRecord(7)] = 0x01;  // in use, but nothing else of it written
    // Counters are stored with the low byte first: 4000000000 is 0xEE6B2800 and is written as 00
    // 28 6B EE.
    auto putDword = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) dump[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // Fourteen counters are written, but the output has thirteen bars: bar 10% shows counter 1
    // with 1001, and counter 0 with its 1000 does not appear.
    for (int i = 0; i < 14; ++i) putDword(S::HistogramCount(0, i), 1000 + i);
    // Larger than a signed 32-bit integer can hold, so a reader with the wrong type would print a
    // negative count.
    putDword(S::TotalCycles, 4000000000u);
    // Stored in steps of 1/256: 1000 / 256 = 3.90625.
    putDword(S::CharacteristicNumber, 1000);
    return dump;
}

TEST_F(CtlFileTest, LogWritesTheRecordsInUseAsCsv) {
    WriteBytes(Path("d.nkp"), Dump());
    const CtlResult r = Run({"log", Path("d.nkp")});
    ASSERT_EQ(r.code, 0) << r.err;
    // Records keep their own numbers, so the list goes from 0 to 5 and 7. Channels that are off
    // show as underscores, which leaves each digit in its fixed place.
    EXPECT_EQ(r.out,
              "record,date_time,boom_length_m,radius_m,load_t,load_percent,azimuth_deg,channels\n"
              "0,2024-03-15T10:20:30,20.5,10.25,1.25,62.5,180,1_3____\n"
              "5,2024-12-31T23:59:59,12,6,1.25,62.5,180,1234567\n"
              "7,,,,,,,1______\n");
}

// A new recorder's storage is erased: its counters hold no count yet, and its log no record.
TEST_F(CtlFileTest, ErasedCountersHoldNoData) {
    Bytes erased(S::StorageSize, 0xFF);
    // The low byte alone changes, so the counter reads 0xFFFFFFFE = 4294967294. A test of single
    // bytes for 0xFF would wrongly take it for erased; all four have to be 0xFF.
    erased[S::TotalCycles] = 0xFE;  // one below erased is a count
    WriteBytes(Path("new.nkp"), erased);
    const CtlResult stats = Run({"stats", Path("new.nkp")});
    ASSERT_EQ(stats.code, 0) << stats.err;
    std::string expected = "Гистограмма загрузки\n";
    // The padding brings the percentage to four characters, as "%4d" does in the test of a filled
    // dump.
    for (int i = 1; i <= 13; ++i) expected += (i < 10 ? "  " : " ") + std::to_string(10 * i) + "%  no data (erased)\n";
    expected += "Общее количество циклов  4294967294\nХарактеристическое число  no data (erased)\n";
    EXPECT_EQ(stats.out, expected);
    const CtlResult log = Run({"log", Path("new.nkp")});
    // The one line left is the CSV header.
    EXPECT_EQ(Lines(log.out).size(), 1u) << log.out;
}

TEST_F(CtlFileTest, StatsShowsTheHistogramAndCounters) {
    WriteBytes(Path("d.nkp"), Dump());
    const CtlResult r = Run({"stats", Path("d.nkp")});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string expected = "Гистограмма загрузки\n";
    for (int i = 1; i <= 13; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%4d%%  %d\n", 10 * i, 1000 + i);
        expected += line;
    }
    // The text rounds the characteristic number to three decimals; the JSON gives 3.90625 in full.
    expected += "Общее количество циклов  4000000000\nХарактеристическое число  3.906\n";
    EXPECT_EQ(r.out, expected);
}

// The dump names channel 1 (the readout's copy), "ПУСК" unless told otherwise;
// the demo settings name all seven.
Bytes DumpNamingChannelOne(const std::string& utf8Name = "ПУСК") {
    Bytes dump = Dump();
    const std::string name = Utf8ToCp1251(utf8Name);
    dump[S::ChannelNameCopy(0)] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), dump.begin() + S::ChannelNameCopy(0) + 1);
    return dump;
}

TEST_F(CtlFileTest, LogForARussianSpreadsheet) {
    WriteBytes(Path("d.nkp"), DumpNamingChannelOne());
    // The text starts with the UTF-8 byte order mark, by which spreadsheets recognise the
    // encoding. Semicolons separate the columns because the comma serves as the decimal sign.
    const std::string header = "\xEF\xBB\xBFrecord;date_time;boom_length_m;radius_m;load_t;load_percent;azimuth_deg;channels\n";
    // Without settings the channels that have no name in the dump appear by number. With the demo
    // settings they take their names from there: flags 0x05 give channels 1 and 3, hence "ПУСК,
    // ОПОР".
    const struct {
        std::vector<std::string> settings;
        std::string rows;
    } cases[] = {
        {{},
         "0;15.03.2024 10:20:30;20,5;10,25;1,25;62,5;180;ПУСК, 3\n"
         "5;31.12.2024 23:59:59;12;6;1,25;62,5;180;ПУСК, 2, 3, 4, 5, 6, 7\n"
         "7;;;;;;;ПУСК\n"},
        {{"--settings", DemoPath()},
         "0;15.03.2024 10:20:30;20,5;10,25;1,25;62,5;180;ПУСК, ОПОР\n"
         "5;31.12.2024 23:59:59;12;6;1,25;62,5;180;ПУСК, ВЫДВ, ОПОР, ГУСК, ЛЕБ2, ПОДЪ, КЛЮЧ\n"
         "7;;;;;;;ПУСК\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"log", "--csv-locale", "ru", Path("d.nkp")};
        args.insert(args.end(), c.settings.begin(), c.settings.end());
        const CtlResult r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, header + c.rows) << c.settings.size();
    }
    // Naming the locale C gives the same output as leaving the option out.
    EXPECT_EQ(Run({"log", "--csv-locale", "C", Path("d.nkp")}).out, Run({"log", Path("d.nkp")}).out);
}

// A name may hold the separator or a quote: the field is quoted, as a
// spreadsheet reads it back whole.
TEST_F(CtlFileTest, RussianLogQuotesANameThatHoldsTheSeparator) {
    WriteBytes(Path("d.nkp"), DumpNamingChannelOne("А;\"Б"));
    const CtlResult r = Run({"log", "--csv-locale", "ru", Path("d.nkp")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out).at(1), "0;15.03.2024 10:20:30;20,5;10,25;1,25;62,5;180;\"А;\"\"Б, 3\"");
}

TEST_F(CtlFileTest, LogAndStatsAsJson) {
    WriteBytes(Path("d.nkp"), DumpNamingChannelOne());
    const CtlResult log = Run({"log", "--json", Path("d.nkp")});
    ASSERT_EQ(log.code, 0) << log.err;
    // JSON keeps the ISO date and the decimal point. A channel without a name has null beside its
    // number, and the values missing from record 7 are null where the CSV leaves the columns
    // empty.
    EXPECT_EQ(log.out,
              "{\"records\":["
              "{\"record\":0,\"date_time\":\"2024-03-15T10:20:30\",\"boom_length_m\":20.5,\"radius_m\":10.25,"
              "\"load_t\":1.25,\"load_percent\":62.5,\"azimuth_deg\":180,"
              "\"channels\":[{\"channel\":1,\"name\":\"ПУСК\"},{\"channel\":3,\"name\":null}]},"
              "{\"record\":5,\"date_time\":\"2024-12-31T23:59:59\",\"boom_length_m\":12,\"radius_m\":6,"
              "\"load_t\":1.25,\"load_percent\":62.5,\"azimuth_deg\":180,\"channels\":[{\"channel\":1,\"name\":\"ПУСК\"},"
              "{\"channel\":2,\"name\":null},{\"channel\":3,\"name\":null},{\"channel\":4,\"name\":null},"
              "{\"channel\":5,\"name\":null},{\"channel\":6,\"name\":null},{\"channel\":7,\"name\":null}]},"
              "{\"record\":7,\"date_time\":null,\"boom_length_m\":null,\"radius_m\":null,\"load_t\":null,"
              "\"load_percent\":null,\"azimuth_deg\":null,\"channels\":[{\"channel\":1,\"name\":\"ПУСК\"}]}"
              "]}\n");

    std::string histogram;
    // Rebuilds the expected array for the bars 10% to 130%, with a comma before each bar but the
    // first.
    for (int i = 1; i <= 13; ++i)
        histogram += (i > 1 ? "," : "") + std::string("{\"percent\":") + std::to_string(10 * i) +
                     ",\"count\":" + std::to_string(1000 + i) + "}";
    const CtlResult stats = Run({"stats", "--json", Path("d.nkp")});
    ASSERT_EQ(stats.code, 0) << stats.err;
    EXPECT_EQ(stats.out, "{\"histogram\":[" + histogram +
                             "],\"total_cycles\":4000000000,\"characteristic_number\":3.90625}\n");

    // A new recorder's counters hold no count: null, as "no data (erased)" says.
    WriteBytes(Path("new.nkp"), Bytes(S::StorageSize, 0xFF));
    const CtlResult erased = Run({"stats", "--json", Path("new.nkp")});
    EXPECT_NE(erased.out.find("{\"percent\":130,\"count\":null}],\"total_cycles\":null,\"characteristic_number\":null}"),
              std::string::npos)
        << erased.out;
    // An empty log is an object with an empty array, not empty output.
    EXPECT_EQ(Run({"log", "--json", Path("new.nkp")}).out, "{\"records\":[]}\n");
}

// stats tells of each dump the figures the report and the registration
// check window show of it; null for a counter never written.
TEST_F(CtlFileTest, StatsTellsADumpsFiguresAsTheReportAndTheWindowDo) {
    // A missing key, a null and a value of another kind all come back as nullopt, so the checks
    // below compare optionals and need no case for each.
    const auto number = [](const report::JsonValue* v) -> std::optional<long double> {
        if (v == nullptr || v->kind != report::JsonValue::Kind::Number) return std::nullopt;
        return v->number;
    };
    // The expected figures come with each dump from a shared table; this test holds the command's
    // JSON against them after reading it with the program's own parser.
    for (const RegistrationDump& d : RegistrationDumps()) {
        SCOPED_TRACE(d.what);
        WriteBytes(Path("d.nkp"), d.storage);
        const CtlResult r = Run({"stats", "--json", Path("d.nkp")});
        ASSERT_EQ(r.code, 0) << r.err;
        std::string error;
        const std::optional<report::JsonValue> stats = report::ParseJson(r.out, error);
        ASSERT_TRUE(stats) << error;
        const report::JsonValue* histogram = stats->Find("histogram");
        // Fatal, since the loop indexes items by bar; the pointer is tested before it is used.
        ASSERT_TRUE(histogram && histogram->items.size() == static_cast<std::size_t>(HistogramBars)) << r.out;
        for (int bar = 0; bar < HistogramBars; ++bar) {
            const report::JsonValue& b = histogram->items[bar];
            EXPECT_EQ(number(b.Find("percent")), 10 * (bar + 1));
            const std::optional<long double> count = number(b.Find("count"));
            // Presence is compared before the value. If one side has a count and the other none,
            // this check fails and the next one is skipped, so an empty optional is not
            // dereferenced.
            EXPECT_EQ(count.has_value(), d.bars[bar].has_value()) << bar;
            if (count && d.bars[bar]) {
                EXPECT_EQ(*count, *d.bars[bar]) << bar;
            }
        }
        const std::optional<long double> cycles = number(stats->Find("total_cycles"));
        // Fatal, so that both sides hold a value when the next lines dereference them.
        ASSERT_EQ(cycles.has_value(), d.totalCycles.has_value());
        if (cycles) {
            EXPECT_EQ(*cycles, *d.totalCycles);
        }
        // Two empty optionals are equal, so an erased number needs no separate branch.
        EXPECT_EQ(number(stats->Find("characteristic_number")), d.characteristic);
    }
}

TEST_F(CtlFileTest, ADumpOfAnotherSizeIsRefused) {
    // An empty file and the sizes one byte below and above 65536. Even the single extra byte is
    // refused, unlike a settings file of another length, which show reads with a warning.
    for (const std::size_t size : {0u, 65535u, 65537u}) {
        Bytes dump = Dump();
        dump.resize(size, 0);
        WriteBytes(Path("d.nkp"), dump);
        for (const char* command : {"log", "stats"}) {
            const CtlResult r = Run({command, Path("d.nkp")});
            EXPECT_EQ(r.code, 1) << command << " " << size;
            EXPECT_NE(r.err.find("exactly 65536 bytes"), std::string::npos) << r.err;
            // Nothing is printed before the size is known to be right, so a redirected log does
            // not even get its header.
            EXPECT_EQ(r.out, "");
        }
    }
}

}  // namespace
}  // namespace kbln::test
