// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl report: the page's tables hold the file's values and the dump's,
// with the decimal comma, every text from a file is escaped, every picture is
// a named image, and the page needs nothing beside it.

#include <algorithm>
#include <regex>
#include <set>

#include "CtlTestSupport.h"
#include "support/HtmlRows.h"
#include "link/ClockRecord.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "settings/OperationLog.h"
#include "settings/Real24.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;
namespace S = StorageAddr;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

// The body cells of the table with this id, row by row.
Rows TableRows(const std::string& html, const std::string& id) {
    const std::size_t start = html.find("id=\"" + id + "\"");
    return start == std::string::npos ? Rows{} : BodyRowsAt(html, start);
}

// A cell shows a stored number when it reads back as the same Real24, written
// as the Russian page writes numbers: with the decimal comma.
::testing::AssertionResult ShowsStored(const std::string& cell, long double stored) {
    if (Contains(cell, ".")) return ::testing::AssertionFailure() << "'" << cell << "' has a decimal point";
    std::string number = cell;
    std::replace(number.begin(), number.end(), ',', '.');
    char* end = nullptr;
    const long double shown = std::strtold(number.c_str(), &end);
    if (end == number.c_str() || *end) return ::testing::AssertionFailure() << "'" << cell << "' is no number";
    if (EncodeReal24(shown) != EncodeReal24(stored))
        return ::testing::AssertionFailure() << "'" << cell << "' shown, " << static_cast<double>(stored) << " stored";
    return ::testing::AssertionSuccess();
}

void PutText(Bytes& storage, std::uint16_t address, const std::string& utf8) {
    const std::string bytes = Utf8ToCp1251(utf8);
    storage[address] = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), storage.begin() + address + 1);
}

void PutDword(Bytes& storage, std::uint16_t address, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) storage[address + k] = static_cast<std::uint8_t>(value >> 8 * k);
}

void PutReal(Bytes& storage, std::uint16_t address, long double value) {
    const auto bytes = EncodeReal24(value);
    std::copy(bytes.begin(), bytes.end(), storage.begin() + address);
}

const char* const kHostileMake = "<img src=x onerror=alert(1)>";
const char* const kHostileText = "<script>alert('кран')</script>\r\nA & B";

struct Record {
    int n;
    std::uint8_t flags;
    long double length, radius, load, percent, azimuth;
    const char* shown[5];  // as the log table shows them
    const char* logged;    // the azimuth as kbln04ctl log writes it
};
// Written in the order 0, 1, 2; the log index copy says 3 comes next, so 2 is the newest.
const Record kRecords[] = {
    {0, 0x00, 12.5, 8.25, 3.5, 41.5, 90, {"12,50", "8,25", "3,50", "41,5", "90°"}, "90"},
    {1, 0x05, 20, 14.75, 2.25, 62.75, 168, {"20,00", "14,75", "2,25", "62,8", "168°"}, "168"},
    {2, 0x40, 29.5, 25.5, 1.25, 104.5, 275.5, {"29,50", "25,50", "1,25", "104,5", "276°"}, "275.5"},
};

// A storage that a recorder wrote: service information, counters, a
// histogram and three log records.
Bytes WorkedStorage() {
    Bytes storage(S::StorageSize, 0xFF);
    PutText(storage, S::ServiceCraneMake, kHostileMake);
    PutText(storage, S::ServiceCraneOwner, "ООО \"Кран\" & сыновья");
    PutText(storage, S::ChannelNameCopy(2), "ОП<>");
    const ClockRecord installed = EncodeClockRecord({2025, 3, 14, 9, 26, 53});
    std::copy(installed.begin(), installed.end(), storage.begin() + S::ServiceInstallDate);
    storage[S::ServiceInfoConfirmed] = 0;
    PutDword(storage, S::TotalCycles, 4711);
    PutDword(storage, S::CharacteristicNumber, 1000);
    for (int bar = 0; bar < HistogramBars; ++bar) PutDword(storage, HistogramBarAddress(bar), 100 + bar);
    storage[S::LogIndexCopy] = 3;
    storage[S::LogIndexCopy + 1] = 0;
    for (const Record& r : kRecords) {
        const std::uint16_t at = S::LogRecord(r.n);
        storage[at + S::LogFlags] = r.flags;
        const ClockRecord stamp = EncodeClockRecord({2025, 3, 15, 10, r.n, 0});
        std::copy(stamp.begin(), stamp.end(), storage.begin() + at + S::LogStamp);
        PutReal(storage, at + S::LogBoomLength, r.length);
        PutReal(storage, at + S::LogRadius, r.radius);
        PutReal(storage, at + S::LogLoad, r.load);
        PutReal(storage, at + S::LogLoadPercent, r.percent);
        PutReal(storage, at + S::LogAzimuth, r.azimuth);
    }
    return storage;
}

class CtlReportTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadDemo(crane_));
        crane_.PutString(A::CapacityText, Utf8ToCp1251(kHostileText), A::CapacityTextMax);
        crane_.PutString(A::ChannelName(6), "<b>", A::ChannelNameMax);
    }
    std::string SaveCrane(const std::string& name, const SettingsImage& image) {
        WriteBytes(Path(name), Bytes(image.Bytes().begin(), image.Bytes().begin() + A::FileBytes));
        return Path(name);
    }
    // The page of `args`, made into the test's folder.
    std::string Page(std::vector<std::string> args) {
        args.insert(args.begin(), "report");
        args.insert(args.end(), {"-o", Path("report.html")});
        const CtlResult r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        const Bytes page = ReadBytes(Path("report.html"));
        return {page.begin(), page.end()};
    }
    SettingsImage crane_;
};

TEST_F(CtlReportTest, TheTablesHoldTheFileValues) {
    const std::string html = Page({SaveCrane("crane.krn", crane_)});

    const Rows capacity = TableRows(html, "capacity-table");
    ASSERT_EQ(capacity.size(), crane_.GetByte(A::CapacityRowCount));
    for (std::size_t r = 0; r < capacity.size(); ++r) {
        SCOPED_TRACE("capacity row " + std::to_string(r));
        const std::uint16_t row = A::CapacityRow(static_cast<int>(r));
        ASSERT_EQ(capacity[r].size(), 9u);  // the colour of its curve, then the grid's eight columns
        EXPECT_EQ(capacity[r][1], std::to_string(crane_.GetByte(row)));
        EXPECT_TRUE(ShowsStored(capacity[r][2], crane_.GetReal24(row + A::CapacityRowLength)));
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(ShowsStored(capacity[r][3 + 2 * k], crane_.GetReal24(A::Point(row + A::CapacityRowRadii, k))));
            EXPECT_TRUE(ShowsStored(capacity[r][4 + 2 * k], crane_.GetReal24(A::Point(row + A::CapacityRowLoads, k))));
        }
    }

    const struct {
        const char* id;
        std::uint16_t volts, values;
    } calibrations[] = {{"length-points", A::LengthPointVolts, A::LengthPoints},
                        {"angle-points", A::AnglePointVolts, A::AnglePoints},
                        {"azimuth-points", A::AzimuthPointVolts, A::AzimuthPoints}};
    for (const auto& c : calibrations) {
        SCOPED_TRACE(c.id);
        const Rows rows = TableRows(html, c.id);
        ASSERT_EQ(rows.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(rows[k][0], std::to_string(k + 1));
            EXPECT_TRUE(ShowsStored(rows[k][1], crane_.GetReal24(A::Point(c.volts, k))));
            EXPECT_TRUE(ShowsStored(rows[k][2], crane_.GetReal24(A::Point(c.values, k))));
        }
    }

    using Address = std::uint16_t (*)(int, int);
    const std::pair<const char*, Address> matrices[] = {{"load-offsets", A::LoadOffsets},
                                                        {"load-sensitivities", A::LoadSensitivities}};
    for (const auto& [id, at] : matrices) {
        SCOPED_TRACE(id);
        const Rows rows = TableRows(html, id);
        ASSERT_EQ(rows.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(rows[i][0].ends_with(" м")) << rows[i][0];
            EXPECT_TRUE(ShowsStored(rows[i][0].substr(0, rows[i][0].size() - 3), crane_.GetReal24(A::Point(A::LengthPoints, i))));
            for (int j = 0; j < 3; ++j) EXPECT_TRUE(ShowsStored(rows[i][1 + j], crane_.GetReal24(at(i, j))));
        }
    }

    const Rows tolerances = TableRows(html, "tolerances");
    ASSERT_EQ(tolerances.size(), 5u);
    for (int c = 0; c < 5; ++c) {
        EXPECT_TRUE(ShowsStored(tolerances[c][1], crane_.GetReal24(A::SensorTolerances + 6 * c)));
        EXPECT_TRUE(ShowsStored(tolerances[c][2], crane_.GetReal24(A::SensorTolerances + 6 * c + 3)));
    }
}

TEST_F(CtlReportTest, EveryTextFromAFileIsEscaped) {
    const std::string name = Path("crane <i>.krn");
    WriteBytes(name, Bytes(crane_.Bytes().begin(), crane_.Bytes().begin() + A::FileBytes));
    WriteBytes(Path("day.nkp"), WorkedStorage());
    const std::string html = Page({name, "--dump", Path("day.nkp")});

    for (const char* raw : {"<script", "<img", "<b>", "<i>", "ОП<>", "A & B"}) EXPECT_FALSE(Contains(html, raw)) << raw;
    for (const char* escaped :
         {"&lt;script&gt;alert(&#39;кран&#39;)&lt;/script&gt;<br>A &amp; B", "&lt;img src=x onerror=alert(1)&gt;",
          "<td>&lt;b&gt;</td>", "crane &lt;i&gt;.krn", "ООО &quot;Кран&quot; &amp; сыновья", "3 ОП&lt;&gt;"})
        EXPECT_TRUE(Contains(html, escaped)) << escaped;
}

// No script, no file, font or picture from elsewhere: the page is read as it is.
TEST_F(CtlReportTest, ThePageNeedsNothingBesideIt) {
    Bytes storage = WorkedStorage();
    PutText(storage, S::ServiceCraneMake, "КС-45717");  // an escaped "<img src=" would read as a source here
    WriteBytes(Path("day.nkp"), storage);
    const std::string crane = SaveCrane("crane.krn", crane_);
    const std::string alone = Page({crane});
    const std::string withDump = Page({crane, "--dump", Path("day.nkp")});
    for (const std::string* html : {&alone, &withDump}) {
        EXPECT_TRUE(html->starts_with("<!DOCTYPE html>\n<html lang=\"ru\">")) << html->substr(0, 80);
        EXPECT_TRUE(html->ends_with("</html>\n"));
        for (const char* outside : {"<script", " src=", "href=", "<link", "url(", "@import", "<img", "<iframe"})
            EXPECT_FALSE(Contains(*html, outside)) << outside;
        EXPECT_TRUE(Contains(*html, "@page { size: A4;"));
    }
    // Three calibrations, two load surfaces and the load chart; the dump adds the histogram.
    EXPECT_EQ(Count(alone, "<svg xmlns"), 6u);
    EXPECT_EQ(Count(withDump, "<svg xmlns"), 7u);
    EXPECT_TRUE(Contains(alone, "укажите дамп накопителя"));
}

TEST_F(CtlReportTest, TheDumpGivesServiceRegistrationAndTheNewestRecordsFirst) {
    WriteBytes(Path("day.nkp"), WorkedStorage());
    const std::string html = Page({SaveCrane("crane.krn", crane_), "--dump", Path("day.nkp")});

    const Rows service = TableRows(html, "service");
    ASSERT_EQ(service.size(), 11u);
    EXPECT_EQ(service[9], (std::vector<std::string>{"Дата установки", "14.03.2025 09:26:53"}));
    EXPECT_EQ(service[10], (std::vector<std::string>{"Служебная информация", "подтверждена"}));

    const Rows counters = TableRows(html, "counters");
    ASSERT_GE(counters.size(), 2u);
    EXPECT_EQ(counters[0][1], "4711");
    EXPECT_EQ(counters[1][1], "3,906");
    for (int bar = 0; bar < HistogramBars; ++bar)
        EXPECT_TRUE(Contains(html, ">" + std::to_string(100 + bar) + "</text>")) << bar;

    const Rows log = TableRows(html, "log");
    ASSERT_EQ(log.size(), std::size(kRecords));
    for (std::size_t k = 0; k < log.size(); ++k) {
        const Record& r = kRecords[std::size(kRecords) - 1 - k];
        SCOPED_TRACE(r.n);
        EXPECT_EQ(log[k][0], std::to_string(r.n));
        EXPECT_EQ(log[k][1], "15.03.2025 10:0" + std::to_string(r.n) + ":00");
        for (int c = 0; c < 5; ++c) EXPECT_EQ(log[k][2 + c], r.shown[c]) << c;
    }
    // The channels by the names the readout copied, the settings' name where it copied none.
    EXPECT_EQ(log[0][7], "7 &lt;b&gt;");
    EXPECT_EQ(log[1][7], "1 ПОВ, 3 ОП&lt;&gt;");
    EXPECT_EQ(log[2][7], "—");
}

// The log table and the log command tell the same azimuths: the table in
// whole degrees with their sign, the command as the number stored.
TEST_F(CtlReportTest, TheAzimuthIsInDegreesInTheReportAndAsStoredInTheLog) {
    WriteBytes(Path("day.nkp"), WorkedStorage());
    const Rows table = TableRows(Page({SaveCrane("crane.krn", crane_), "--dump", Path("day.nkp")}), "log");
    const CtlResult log = Run({"log", Path("day.nkp")});
    ASSERT_EQ(log.code, 0) << log.err;
    const std::vector<std::string> lines = Lines(log.out);
    ASSERT_EQ(table.size(), std::size(kRecords));
    ASSERT_EQ(lines.size(), std::size(kRecords) + 1);
    for (std::size_t k = 0; k < std::size(kRecords); ++k) {
        const Record& r = kRecords[k];
        SCOPED_TRACE(r.n);
        EXPECT_EQ(table[std::size(kRecords) - 1 - k][6], r.shown[4]);
        std::vector<std::string> fields;
        std::stringstream line(lines[k + 1]);
        for (std::string field; std::getline(line, field, ',');) fields.push_back(field);
        ASSERT_GE(fields.size(), 7u) << lines[k + 1];
        EXPECT_EQ(fields[6], r.logged);
    }
}

// What the page shows as text, without its style and its markup: what a
// reader reads on the screen or on paper.
std::vector<std::string> ShownTexts(const std::string& html) {
    const std::string page = std::regex_replace(html, std::regex("<style>[^]*?</style>"), "");
    static const std::regex text(">([^<]+)<");
    std::vector<std::string> texts;
    for (auto t = std::sregex_iterator(page.begin(), page.end(), text); t != std::sregex_iterator(); ++t)
        texts.push_back((*t)[1]);
    return texts;
}

// Tables, keys and axes write numbers as the Russian page does; a date keeps
// its points. The crane's capacity text is the crane's own and is left as it is.
TEST_F(CtlReportTest, EveryNumberOfThePageHasTheDecimalComma) {
    WriteBytes(Path("day.nkp"), WorkedStorage());
    const std::string html = Page({SaveCrane("crane.krn", crane_), "--dump", Path("day.nkp")});
    static const std::regex pointNumber("(^|[^0-9.])[0-9]+[.][0-9]+([^0-9.]|$)");
    const std::vector<std::string> texts = ShownTexts(html);
    ASSERT_GT(texts.size(), 500u);
    for (const std::string& t : texts) EXPECT_FALSE(std::regex_search(t, pointNumber)) << t;
    EXPECT_TRUE(std::regex_search(html, std::regex("<td>[0-9]+,[0-9]+</td>")));
    EXPECT_TRUE(std::regex_search(html, std::regex("text-anchor=\"end\">[0-9]+,[0-9]+</text>")));  // a y axis
    EXPECT_TRUE(Contains(html, "<td>15.03.2025 10:02:00</td>"));
}

// A screen reader meets each picture as one image with its title.
TEST_F(CtlReportTest, EveryPictureIsAnImageWithATitle) {
    WriteBytes(Path("day.nkp"), WorkedStorage());
    const std::string html = Page({SaveCrane("crane.krn", crane_), "--dump", Path("day.nkp")});
    static const std::regex picture("<svg xmlns=[^>]*>"), named("aria-labelledby=\"([^\"]+)\""), id(" id=\"([^\"]+)\"");
    std::size_t pictures = 0;
    for (auto p = std::sregex_iterator(html.begin(), html.end(), picture); p != std::sregex_iterator(); ++p, ++pictures) {
        const std::string open = p->str();
        SCOPED_TRACE(open);
        EXPECT_TRUE(Contains(open, " role=\"img\""));
        std::smatch label;
        ASSERT_TRUE(std::regex_search(open, label, named));
        const std::string after = html.substr(p->position() + open.size(), 200);
        EXPECT_TRUE(std::regex_search(after, std::regex("^\n<title id=\"" + label[1].str() + "\">[^<]{10,}</title>")))
            << after;
    }
    EXPECT_EQ(pictures, 7u);
    std::set<std::string> ids;
    for (auto i = std::sregex_iterator(html.begin(), html.end(), id); i != std::sregex_iterator(); ++i)
        EXPECT_TRUE(ids.insert((*i)[1]).second) << "twice: " << (*i)[1];
}

// On paper the load chart stays with its heading and its table: one block
// that the page does not split.
TEST_F(CtlReportTest, TheLoadChartStaysWithItsHeadingAndTable) {
    const std::string html = Page({SaveCrane("crane.krn", crane_)});
    const std::size_t block = html.find("<div class=\"keep\" id=\"capacity\">");
    ASSERT_NE(block, std::string::npos);
    const std::size_t heading = html.find("<h2>Грузоподъемность</h2>", block), table = html.find("id=\"capacity-table\"", block),
                      chart = html.find("id=\"capacity-chart\"", block), end = html.find("</div>", block);
    EXPECT_LT(heading, table);
    EXPECT_LT(table, chart);
    EXPECT_LT(chart, end);
    EXPECT_GT(html.find("<div", block + 1), end);  // the block's own end, no inner block's
    EXPECT_TRUE(Contains(html, ".calibration, .matrix, .keep { break-inside: avoid; }"));
}

// A file that holds nothing sane still makes a page: the numbers as they are,
// no picture of them, and the check's word on it.
TEST_F(CtlReportTest, AnErasedFileStillMakesAPage) {
    SettingsImage erased;
    erased.Bytes().fill(0xFF);
    const std::string html = Page({SaveCrane("erased.krn", erased)});
    EXPECT_TRUE(Contains(html, "График не построен"));
    EXPECT_TRUE(Contains(html, "-1,7014e+38"));
    EXPECT_TRUE(Contains(html, "замечаний: "));
    EXPECT_TRUE(Contains(html, "id=\"findings\""));
    EXPECT_EQ(TableRows(html, "capacity-table").size(), 0u);  // 255 rows read as none, as the table window reads them
}

TEST_F(CtlReportTest, WithoutOutputThePageGoesToStdout) {
    const CtlResult r = Run({"report", SaveCrane("crane.krn", crane_)});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("<!DOCTYPE html>"));
    EXPECT_TRUE(r.out.ends_with("</html>\n"));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"crane.krn"});
}

TEST_F(CtlReportTest, WhatCannotBeReadOrWrittenFails) {
    const std::string crane = SaveCrane("crane.krn", crane_);
    WriteBytes(Path("short.nkp"), Bytes(4096, 0xFF));
    const struct {
        const char* what;
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {"no settings file", {"report", Path("missing.krn")}, 1},
        {"no dump", {"report", crane, "--dump", Path("missing.nkp")}, 1},
        {"a dump of another length", {"report", crane, "--dump", Path("short.nkp")}, 1},
        {"a folder that is not there", {"report", crane, "-o", Path("none/report.html")}, 1},
        {"no file", {"report"}, 2},
        {"-o without a name", {"report", crane, "-o"}, 2},
        {"an option of another command", {"report", crane, "--json"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CtlResult r = Run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"crane.krn", "short.nkp"}));
}

}  // namespace
}  // namespace kbln::test
