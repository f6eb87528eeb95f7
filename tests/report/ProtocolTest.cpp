// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol's page of a session of the demo crane: what each section
// tells, the verdict, the document's number and the sheets.

#include "report/Protocol.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "report/NumberText.h"
#include "report/ReportSections.h"
#include "report/SettingsChanges.h"
#include "report/Sha256.h"
#include "support/ArchiveSession.h"
#include "support/DemoCrane.h"
#include "support/HtmlRows.h"
#include "support/TempFolder.h"

namespace kbln::report {
namespace {

using test::Rows;

// A plain search for bytes: markup and escapes in the part must be written just as the page has
// them.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The body cells of every table of this class, in order: a table that goes
// on on the next sheet is one table again.
Rows TableRows(const std::string& html, const std::string& cls) {
    Rows rows;
    // The whole attribute value is matched, so "num rows" finds the tables with exactly these two
    // classes in this order.
    const std::string open = "<table class=\"" + cls + "\">";
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const Rows more = test::BodyRowsAt(html, at);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

// Cuts the page at each sheet's opening tag. A piece runs up to the next such tag and the last one
// to the end of the page; what stands before the first sheet is in no piece.
std::vector<std::string> Sheets(const std::string& html) {
    std::vector<std::string> sheets;
    const std::string open = "<section class=\"sheet\">";
    for (std::size_t at = html.find(open); at != std::string::npos;) {
        const std::size_t next = html.find(open, at + 1);
        sheets.push_back(html.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return sheets;
}

// googletest builds the fixture anew for each test, so each starts with the demo crane's settings
// and an archive of its own. The document numbers rest on this, as they count the session folders
// found in the archive.
class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(test::LoadDemoCrane(crane_)); }
    std::string Root() const { return root_ / "Архив"; }
    // Makes the page of a session that must be accepted. A refusal fails the test with the file
    // and the reason and yields an empty text, so the caller can go on without a page.
    std::string Page(const std::string& session) {
        SessionFileError error;
        const auto page = MakeProtocol(session, kMade, error);
        EXPECT_TRUE(page) << error.path << ": " << error.detail << error.system.text;
        return page.value_or("");
    }
    // Writes a session whose found settings are a copy with four changes and whose written
    // settings are the demo crane's own. Each call adds a further session to the same archive,
    // which raises the number of the document: a test that expects number 1 calls it once.
    std::string FullSession(int rows = 6) {
        return test::WriteSession(Root(), test::CraneSessionInfo(), test::ChangedCopy(crane_, 4).image, crane_,
                                  test::RowsAcross(crane_, rows));
    }
    // A fixed moment, so that the page's text can be compared. It is the day after the session
    // began, which keeps the two dates apart: the document number carries 20270104, the line on
    // when the protocol was made 05.01.2027.
    static constexpr DateTime kMade{2027, 1, 5, 9, 30, 15};
    SettingsImage crane_;
    test::TempFolder root_;
};

TEST_F(ProtocolTest, ThePageTellsTheCraneTheLimiterAndThePeople) {
    const std::string html = Page(FullSession());
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">"));
    const Rows pairs = TableRows(html, "pairs");
    const Rows expected{
        {"Кран", "КС-55713"},
        {"Заводской номер крана", "1234"},
        {"Регистрационный номер крана", "А-77-01"},
        {"Владелец крана", "ООО &quot;Кран&quot; &amp; сыновья"},
        {"Ограничитель грузоподъёмности", "ОНК-160С"},
        {"Заводской номер ограничителя", "0815"},
        {"Регистратор параметров", "КБ-ЛН-04, версия программы 01.03"},
        {"Организация, проводившая юстировку", "АО «Сервис»"},
        {"Номер разрешения организации", "№ 12/27"},
        {"Инженер", "Иванов И. И."},
        {"Сеанс юстировки начат", "04.01.2027 11:58:03"},
        {"Протокол составлен", "05.01.2027 09:30:15"},
        {"Найденные в регистраторе до юстировки", "до.krn"},
        {"Записанные в регистратор", "после.krn, 4938 байт"},
    };
    // The comparison below takes a range of this length, and the checks after it index three rows
    // more; a shorter table has to stop the test here.
    ASSERT_GE(pairs.size(), expected.size() + 3);
    EXPECT_EQ(Rows(pairs.begin(), pairs.begin() + expected.size()), expected);
    EXPECT_EQ(pairs[expected.size()][0], "SHA-256 файла после.krn");
    // Hashes just the bytes that a settings file holds, taken from the image in memory, so the
    // page's sum is checked against the settings meant to be written and not against the file
    // itself.
    const std::vector<std::uint8_t> after(crane_.Bytes().begin(), crane_.Bytes().begin() + SettingsAddr::FileBytes);
    EXPECT_EQ(pairs[expected.size()][1], Sha256Hex(after));
    EXPECT_EQ(pairs[expected.size() + 1], (std::vector<std::string>{"Эталонный груз, свидетельство о поверке",
                                                                    "Груз ГР-17 № 0042, до 12.2027"}));
    EXPECT_EQ(pairs[expected.size() + 2], (std::vector<std::string>{"Рулетка, свидетельство о поверке", "Рулетка Р50 № 7"}));
    EXPECT_TRUE(Contains(html, "<h1>Протокол № 0815-20270104-1</h1>"));
}

// A printed page passes from hand to hand: it names no folder of this computer.
TEST_F(ProtocolTest, ThePageNamesNoPathAndNeedsNothingBesideIt) {
    const std::string html = Page(FullSession());
    // The temporary folder is looked for as well as the archive in it, so a path cut short would
    // be noticed too.
    for (const std::string& path : {root_.Path().string(), Root(), std::string("file:"), std::string("/tmp")})
        EXPECT_FALSE(Contains(html, path)) << path;
    // Each of these would make the page load, run or link to something outside itself.
    for (const char* outside : {"<script", " src=", "href=", "<link", "url(", "@import", "<img", "<iframe"})
        EXPECT_FALSE(Contains(html, outside)) << outside;
    EXPECT_TRUE(html.ends_with("</html>\n"));
}

TEST_F(ProtocolTest, TheChangesAreTheNamedFieldsThatDiffer) {
    // The same arguments as in FullSession, so this list must be the same as the changes in the
    // session's до.krn; the comparison needs ChangedCopy to give equal results for equal calls.
    const test::ChangedSettings found = test::ChangedCopy(crane_, 4);
    const std::string html = Page(FullSession());
    const Rows rows = TableRows(html, "changes");
    // The loop runs over the page's rows and indexes the expected changes by the same number, so
    // unequal lengths must stop the test.
    ASSERT_EQ(rows.size(), found.changed.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const SettingsLeaf& leaf = found.changed[k];
        SCOPED_TRACE(leaf.path);
        EXPECT_EQ(rows[k][0], leaf.path);
        EXPECT_EQ(rows[k][1], std::to_string(leaf.value.address));
        // The old value is read from the found image and the new one from the written image, both
        // at the leaf's one address; swapped columns would fail here.
        EXPECT_EQ(rows[k][2], Stored(found.image, leaf.value.address));
        EXPECT_EQ(rows[k][3], Stored(crane_, leaf.value.address));
    }
    EXPECT_FALSE(Contains(html, "вне именованных полей"));

    SettingsImage unnamed = crane_;
    // An exclusive or with a non-zero number changes the byte whatever it held, so the two images
    // differ in exactly one byte, the 1 that the page counts. The case needs address 100 to stay
    // outside the named fields.
    unnamed.PutByte(100, unnamed.GetByte(100) ^ 0x5A);
    const struct {
        const char* what;
        // An empty optional makes a session without that file, which the page has to tell apart
        // from a file without changes.
        std::optional<SettingsImage> found, after;
        const char* said;
    } cases[] = {
        {"the same settings", crane_, crane_, "<p>Изменений нет.</p>"},
        {"a byte no field shows", unnamed, crane_, "<p>Байтов, отличающихся вне именованных полей: 1.</p>"},
        {"no до.krn", std::nullopt, crane_, "Нет файла до.krn: установки, найденные в регистраторе, не сохранены"},
        {"no после.krn", crane_, std::nullopt, "Установки в этом сеансе не записаны в регистратор (нет файла после.krn)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one archive and each adds a session to it; the page is made from the
        // path just returned, so earlier cases do not mix in.
        const std::string page = Page(test::WriteSession(Root(), test::CraneSessionInfo(), c.found, c.after, std::nullopt));
        EXPECT_TRUE(Contains(page, c.said));
        EXPECT_TRUE(TableRows(page, "changes").empty());
    }
}

// The calibration points as the calibration report shows them: its own section.
TEST_F(ProtocolTest, TheCalibrationPointsAreTheReportsSection) {
    const std::string html = Page(FullSession());
    // Compared with the section made from the written settings, not from the changed copy that was
    // found.
    EXPECT_TRUE(Contains(html, CalibrationSection(crane_)));
    for (const char* id : {"length-points", "angle-points", "azimuth-points"})
        EXPECT_TRUE(Contains(html, std::string("id=\"") + id + "\"")) << id;
}

TEST_F(ProtocolTest, EachVerificationRowIsTabulatedWithItsComputedVerdict) {
    Verification v;
    v.instruments = {"Г", "Р"};
    const VerificationRow row = test::CheckPoint();
    VerificationRow measuredNextDay = row;
    // Ten past midnight on the day after the session began: such a row shows its date before the
    // time, while rows of the session's own day show the time alone.
    measuredNextDay.time = {2027, 1, 5, 0, 10, 30};
    measuredNextDay.radiusMeasuredM = 14.25;
    // The error is 5.45 - 5.00 = 0.45 t, which is 5.81 % of the capacity of 7.75 t and over the
    // permitted 5.00. The first row's 0.06 t is 0.77 % and passes.
    measuredNextDay.loadShownT = 5.45;
    VerificationRow unrated = row;
    // Without a capacity there is nothing to take a percentage of: the page shows a dash there and
    // the row does not pass, however small its error in tonnes.
    unrated.capacityT = 0;
    v.rows = {row, measuredNextDay, unrated};
    const std::string html = Page(test::WriteSession(Root(), test::CraneSessionInfo(), crane_, crane_, v));
    const Rows rows = TableRows(html, "num rows");
    const Rows expected{
        {"1", "12:05:00", "20,05", "45,5", "14,20", "—", "91", "7,75", "5,06", "5,000", "0,060", "0,77", "5,00", "годен"},
        {"2", "05.01.2027 00:10:30", "20,05", "45,5", "14,20", "14,25", "91", "7,75", "5,45", "5,000", "0,450", "5,81",
         "5,00", "не годен"},
        {"3", "12:05:00", "20,05", "45,5", "14,20", "—", "91", "0,00", "5,06", "5,000", "0,060", "—", "5,00", "не годен"},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(ProtocolTest, TheVerdictFollowsTheRowsTheThirdsAndTheWrittenSettings) {
    const Verification covering = test::RowsAcross(crane_, 6);
    const auto range = WorkingRadii(crane_);
    // The expected text for the missing third is built from this range, so the test cannot go on
    // without one.
    ASSERT_TRUE(range);
    Verification failed = covering;
    // The error becomes (3.5 - 2.5) / 5 = 20 % of capacity. Index 2 is point 3 on the page, which
    // counts from 1.
    failed.rows[2].capacityT = 5;
    failed.rows[2].loadReferenceT = 2.5;
    failed.rows[2].loadShownT = 3.5;
    Verification lowerThirds = covering;
    lowerThirds.rows.resize(4);  // the points of the upper third are the last two
    // Each case after the first spoils one condition of a fit verdict. A failed row makes the
    // limiter unfit; missing points or settings that were not written leave the check unfinished,
    // even where the points there are would pass.
    const struct {
        const char* what;
        Verification verification;
        bool written;
        const char* verdict;
        std::vector<std::string> said;
    } cases[] = {
        {"all pass, all thirds covered", covering, true, "verdict fit\" id=\"verdict\">Ограничитель годен к эксплуатации", {}},
        {"one failed row", failed, true, "verdict unfit\" id=\"verdict\">Ограничитель не годен к эксплуатации",
         {"Точка 3 (вылет " + FixedWithComma(failed.rows[2].radiusM, 2) + " м): погрешность 20,00 % грузоподъёмности"}},
        {"a third missing", lowerThirds, true, "verdict unfinished\" id=\"verdict\">Поверка не завершена",
         {"Нет точки поверки в трети рабочего диапазона вылетов от " + FixedWithComma(Thirds(*range)[2].from, 2) +
          " до " + FixedWithComma(range->to, 2) + " м."}},
        {"no rows", {}, true, "verdict unfinished\" id=\"verdict\">Поверка не завершена",
         {"Точек поверки нет.", "Нет ни одной точки поверки."}},
        {"no после.krn", covering, false, "verdict unfinished\" id=\"verdict\">Поверка не завершена",
         {"Установки в этом сеансе не записаны в регистратор (нет файла после.krn)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto after = c.written ? std::optional<SettingsImage>(crane_) : std::nullopt;
        const std::string html = Page(test::WriteSession(Root(), test::CraneSessionInfo(), crane_, after, c.verification));
        EXPECT_TRUE(Contains(html, c.verdict));
        for (const std::string& text : c.said) EXPECT_TRUE(Contains(html, text)) << text;
        // The words for unfit contain the words for fit, so finding the latter proves nothing
        // until the former are ruled out. Only the first case may read as fit; the std::string
        // makes this a comparison of text, not of pointers.
        EXPECT_EQ(Contains(html, "годен к эксплуатации") && !Contains(html, "не годен к эксплуатации"),
                  std::string(c.what) == "all pass, all thirds covered");
    }
}

// Sessions of a crane by their folders' order that day, as they are now:
// the second and third of a minute after its first, a later minute after
// them; another day from 1.
TEST_F(ProtocolTest, TheDocumentNumberCountsTheCranesSessionsOfTheDay) {
    SessionInfo info = test::CraneSessionInfo();
    const std::string first = test::WriteSession(Root(), info, std::nullopt, crane_, std::nullopt);
    const std::string second = test::WriteSession(Root(), info, std::nullopt, crane_, std::nullopt);
    // Only the start time changes, so this folder is named for minute 59 and sorts after all those
    // of minute 58, including one written later.
    info.started.minute = 59;
    const std::string later = test::WriteSession(Root(), info, std::nullopt, crane_, std::nullopt);
    info.started.day = 5;
    const std::string nextDay = test::WriteSession(Root(), info, std::nullopt, crane_, std::nullopt);
    // Taken afresh, because info has by now moved to another minute and day; this session starts
    // again at 11:58 on the 4th.
    SessionInfo unnumbered = test::CraneSessionInfo();
    // With no limiter number the document is numbered by the crane's, 1234. The folder is still
    // the crane's, so this session counts as the third of minute 58.
    unnumbered.limiterSerial.clear();
    const std::string byCrane = test::WriteSession(Root(), unnumbered, std::nullopt, crane_, std::nullopt);
    unnumbered.craneSerial.clear();
    const std::string byNone = test::WriteSession(Root(), unnumbered, std::nullopt, crane_, std::nullopt);
    // The pages are made after all the sessions are written. So the one of minute 59, written
    // third, is number 4: the session numbered by the crane has come in before it. A slash at the
    // end of the path changes nothing.
    const struct {
        std::string session;
        const char* number;
    } cases[] = {
        {first, "0815-20270104-1"},  {second, "0815-20270104-2"},  {later, "0815-20270104-4"},
        {nextDay, "0815-20270105-1"}, {byCrane, "1234-20270104-3"}, {second + "/", "0815-20270104-2"},
        {byNone, "б/н-20270104-1"},  // a crane without a number has a folder of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        const std::string html = Page(c.session);
        EXPECT_TRUE(Contains(html, std::string("<h1>Протокол № ") + c.number + "</h1>"));
        // The number is repeated on every sheet, so that a loose sheet can still be matched to its
        // document.
        for (const std::string& sheet : Sheets(html))
            EXPECT_TRUE(Contains(sheet, std::string("Протокол юстировки № ") + c.number)) << sheet.substr(0, 300);
    }
    // From inside the session's folder, as `kbln04ctl protocol .` names it.
    const std::filesystem::path home = std::filesystem::current_path();
    // Built from char8_t, so the path's bytes are taken as UTF-8 whatever the platform's narrow
    // encoding is.
    std::filesystem::current_path(std::u8string(second.begin(), second.end()));
    EXPECT_TRUE(Contains(Page("."), "<h1>Протокол № 0815-20270104-2</h1>"));
    // The working folder belongs to the whole process; left as it is, later tests would run from
    // inside this session. The check before is an EXPECT, so a failure there still reaches this
    // line.
    std::filesystem::current_path(home);
}

TEST(ProtocolOrdinal, NamesOfTheDayCountInTheirOrder) {
    // Given out of order on purpose. Five names count for the 4th: 09-00, 11-58, its (2) and (10),
    // and 11-59. The suffix is compared as a number, since as text (10) would come before (2). The
    // other day, the text file, the suffix with a leading zero and the hour of one digit are left
    // out; counted, they would push 11-59 past 5.
    const std::vector<std::string> names{"2027-01-04 11-58", "2027-01-04 11-58 (2)", "2027-01-04 11-58 (10)",
                                         "2027-01-04 09-00", "2027-01-03 23-59",     "2027-01-04 11-59",
                                         "notes.txt",        "2027-01-04 11-58 (02)", "2027-01-04 1-58"};
    const DateTime started{2027, 1, 4, 11, 58, 0};
    const struct {
        const char* own;
        int ordinal;
    } cases[] = {
        {"2027-01-04 09-00", 1},     {"2027-01-04 11-58", 2},  {"2027-01-04 11-58 (2)", 3},
        {"2027-01-04 11-58 (10)", 4}, {"2027-01-04 11-59", 5}, {"копия сеанса", 2},  // stands as 11-58
    };
    for (const auto& c : cases) EXPECT_EQ(SessionOrdinal(c.own, started, names), c.ordinal) << c.own;
    // The year has five digits, so no name in the list can belong to that day and the session is
    // the first of it.
    EXPECT_EQ(SessionOrdinal("копия сеанса", {12027, 1, 4, 11, 58, 0}, names), 1) << "a year no folder name holds";
}

// Every sheet says which it is of how many, under the crane's name and the number.
TEST_F(ProtocolTest, EverySheetSaysWhichItIs) {
    // Sixty rows, so that the table has to break across sheets; on a single sheet the numbering
    // would hardly be tested.
    const std::string html = Page(FullSession(60));
    const std::vector<std::string> sheets = Sheets(html);
    ASSERT_GE(sheets.size(), 2u);
    for (std::size_t n = 0; n < sheets.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(Contains(sheets[n], "<header class=\"running\"><span>Протокол юстировки № 0815-20270104-1 · "
                                        "КС-55713 зав. № 1234</span><span class=\"sheet-number\">Лист " +
                                            std::to_string(n + 1) + " из " + std::to_string(sheets.size()) +
                                            "</span></header>"));
    }
    // The rows of all the parts add up to the number written, so a page break neither drops a row
    // nor prints one twice.
    EXPECT_EQ(TableRows(html, "num rows").size(), 60u);
    EXPECT_TRUE(Contains(sheets.back(), "М.П."));
}

TEST_F(ProtocolTest, TextsFromTheFilesAreEscaped) {
    SessionInfo info = test::CraneSessionInfo();
    info.craneMake = "<img src=x onerror=alert(1)>";
    info.engineer = "<script>alert('x')</script>";
    const std::string html = Page(test::WriteSession(Root(), info, crane_, crane_, std::nullopt));
    // The page has no images or scripts of its own, so such a tag could only have come from the
    // session's texts.
    for (const char* raw : {"<img", "<script"}) EXPECT_FALSE(Contains(html, raw)) << raw;
    EXPECT_TRUE(Contains(html, "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"));
}

TEST_F(ProtocolTest, AFileThatIsNotTheArchivesIsRefusedByName) {
    const std::string session = FullSession();
    FileError written;
    // One byte short of a settings file. The write is asserted, because if it failed the sound
    // file would still be there and the refusal below would test nothing.
    ASSERT_TRUE(WriteFileAtomically(session + "/до.krn", std::vector<std::uint8_t>(4937, 0), written));
    SessionFileError error;
    EXPECT_FALSE(MakeProtocol(session, kMade, error));
    EXPECT_EQ(error.kind, SessionFileError::Kind::Malformed);
    EXPECT_EQ(error.path, session + "/до.krn");
    EXPECT_EQ(error.detail, "4937 bytes, where a settings file has 4938");
    // A file that is too long is told only as more than 4938 bytes, without its real size, unlike
    // the short one.
    ASSERT_TRUE(WriteFileAtomically(session + "/до.krn", std::vector<std::uint8_t>(5000, 0), written));
    EXPECT_FALSE(MakeProtocol(session, kMade, error));
    EXPECT_EQ(error.detail, "more than 4938 bytes, where a settings file has 4938");

    // For a folder that does not exist the error names the сеанс.json expected in it, and its kind
    // is Missing, not Malformed.
    EXPECT_FALSE(MakeProtocol(root_ / "нет такой", kMade, error));
    EXPECT_EQ(error.kind, SessionFileError::Kind::Missing);
    EXPECT_EQ(error.path, root_ / "нет такой" + "/сеанс.json");
}

}  // namespace
}  // namespace kbln::report
