// kbln04ctl report: the page's tables hold the file's values and the dump's,
// every text from a file is escaped, and the page needs nothing beside it.

#include <regex>

#include "CtlTestSupport.h"
#include "link/ClockRecord.h"
#include "measure/FormatValue.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "settings/OperationLog.h"
#include "settings/Real24.h"

namespace kbln::test {
namespace {

namespace A = SettingsAddr;
namespace S = StorageAddr;
using Rows = std::vector<std::vector<std::string>>;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

// The body cells of the table with this id, row by row.
Rows TableRows(const std::string& html, const std::string& id) {
    const std::size_t start = html.find("id=\"" + id + "\"");
    if (start == std::string::npos) return {};
    const std::size_t body = html.find("<tbody>", start), end = html.find("</table>", start);
    const std::string table = html.substr(body, end - body);
    static const std::regex row("<tr>(.*?)</tr>"), cell("<td>(.*?)</td>");
    Rows rows;
    for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
        const std::string cells = (*r)[1];
        auto& out = rows.emplace_back();
        for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c)
            out.push_back((*c)[1]);
    }
    return rows;
}

// A cell shows a stored number when it reads back as the same Real24.
::testing::AssertionResult ShowsStored(const std::string& cell, long double stored) {
    char* end = nullptr;
    const long double shown = std::strtold(cell.c_str(), &end);
    if (end == cell.c_str() || *end) return ::testing::AssertionFailure() << "'" << cell << "' is no number";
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
};
// Written in the order 0, 1, 2; the log index copy says 3 comes next, so 2 is the newest.
const Record kRecords[] = {
    {0, 0x00, 12.5, 8.25, 3.5, 41.5, 90},
    {1, 0x05, 20, 14.75, 2.25, 62.75, 180},
    {2, 0x40, 29.5, 25.5, 1.25, 104.5, 275},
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
        const Bytes demo = ReadBytes(DemoPath());
        ASSERT_EQ(demo.size(), A::FileBytes);
        std::copy(demo.begin(), demo.end(), crane_.Bytes().begin());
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
    EXPECT_EQ(counters[1][1], "3.906");
    for (int bar = 0; bar < HistogramBars; ++bar)
        EXPECT_TRUE(Contains(html, ">" + std::to_string(100 + bar) + "</text>")) << bar;

    const Rows log = TableRows(html, "log");
    ASSERT_EQ(log.size(), std::size(kRecords));
    for (std::size_t k = 0; k < log.size(); ++k) {
        const Record& r = kRecords[std::size(kRecords) - 1 - k];
        SCOPED_TRACE(r.n);
        EXPECT_EQ(log[k][0], std::to_string(r.n));
        EXPECT_EQ(log[k][1], "15.03.2025 10:0" + std::to_string(r.n) + ":00");
        EXPECT_EQ(log[k][2], FormatValue("#0.00", r.length));
        EXPECT_EQ(log[k][3], FormatValue("#0.00", r.radius));
        EXPECT_EQ(log[k][4], FormatValue("#0.00", r.load));
        EXPECT_EQ(log[k][5], FormatValue("##0.0", r.percent));
        EXPECT_EQ(log[k][6], FormatValue("##0.", r.azimuth));
    }
    // The channels by the names the readout copied, the settings' name where it copied none.
    EXPECT_EQ(log[0][7], "7 &lt;b&gt;");
    EXPECT_EQ(log[1][7], "1 ПОВ, 3 ОП&lt;&gt;");
    EXPECT_EQ(log[2][7], "—");
}

// A file that holds nothing sane still makes a page: the numbers as they are,
// no picture of them, and the check's word on it.
TEST_F(CtlReportTest, AnErasedFileStillMakesAPage) {
    SettingsImage erased;
    erased.Bytes().fill(0xFF);
    const std::string html = Page({SaveCrane("erased.krn", erased)});
    EXPECT_TRUE(Contains(html, "График не построен"));
    EXPECT_TRUE(Contains(html, "-1.7014e+38"));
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
