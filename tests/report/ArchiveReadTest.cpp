// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's JSON files read back as the writers wrote them, and every
// fault of a file said with the file's name.

#include <gtest/gtest.h>

#include "report/Archive.h"
#include "settings/FileCalls.h"
#include "support/ArchiveSession.h"
#include "support/TempFolder.h"

namespace kbln::report {
namespace {

using ErrorKind = SessionFileError::Kind;

// Texts with what JSON escapes.
SessionInfo ServiceInfo() {
    SessionInfo info = test::CraneSessionInfo();
    // Between them the three texts hold quotation marks, a backslash and a tab, along with
    // Cyrillic letters that must come back unchanged.
    info.craneMake = "КС-55713 \"Галичанин\"";
    info.craneRegNumber = "А-77\\01";
    info.owner = "ООО «Кран»\tи сыновья";
    return info;
}

// Numbers as the file keeps them: to the writer's decimals.
Verification TwoRows() {
    Verification v;
    v.instruments = {"ГР-17 № 0042", "Р50 № 7"};
    VerificationRow row = test::CheckPoint();
    // The reference load is written with three decimals, so 5.125 comes back equal; a fourth
    // decimal would be lost and the comparison would fail.
    row.loadReferenceT = 5.125;
    // Three copies of one row, of which the second and third are then changed. Text they still
    // share occurs first in row 0, and the malformed cases below rely on that.
    v.rows = {row, row, row};
    v.rows[1].time = {2027, 1, 4, 23, 59, 59};
    v.rows[1].radiusMeasuredM = 14.25;
    v.rows[1].loadShownT = 9.5;
    v.rows[2].capacityT = 0;  // beyond the load chart: no share of a capacity to write
    return v;
}

// Gives each test a new temporary folder with one session in it. CreateSession has already written
// the session file there, so a test can read it at once, but there is no verification until a test
// writes one.
class ArchiveRead : public ::testing::Test {
protected:
    void SetUp() override {
        FileError error;
        const auto made = CreateSession(root_ / "Архив", ServiceInfo(), error);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty session path.
        ASSERT_TRUE(made) << error.text;
        session_ = *made;
    }
    void Put(const char* name, const std::string& text) {
        FileError error;
        // Replaces a file that is already there, which the tests need because SetUp has made the
        // session file.
        ASSERT_TRUE(WriteFileAtomically(session_ + "/" + name, {text.begin(), text.end()}, error)) << error.text;
    }
    test::TempFolder root_;
    std::string session_;
};

TEST_F(ArchiveRead, TheFilesReadBackAsWritten) {
    SessionFileError error;
    // The reader returns an optional; an empty one equals no value, so a failed read fails this
    // line too.
    EXPECT_EQ(ReadSessionInfo(session_, error), ServiceInfo());

    FileError written;
    ASSERT_TRUE(WriteVerification(session_, TwoRows(), written)) << written.text;
    const auto read = ReadVerification(session_, error);
    ASSERT_TRUE(read) << error.detail;
    EXPECT_EQ(*read, TwoRows());
    // Writing out what was read must give the same text again, which also covers the decimals and
    // the order of the members.
    EXPECT_EQ(VerificationJson(*read), VerificationJson(TwoRows()));
    // The row with a capacity of 0 has no percentage to give, so the writer puts null there.
    EXPECT_NE(VerificationJson(TwoRows()).find("\"error_pct_capacity\":null,"), std::string::npos);
}

// A session without a verification file is the normal state before the first row, so the reader
// returns an empty one and no error. A missing session file, in the next test, is an error.
TEST_F(ArchiveRead, NoVerificationYetIsAnEmptyOne) {
    SessionFileError error;
    const auto read = ReadVerification(session_, error);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Verification{});
}

TEST_F(ArchiveRead, AMissingOrUnreadableSessionFileIsSaidWithItsName) {
    SessionFileError error;
    EXPECT_FALSE(ReadSessionInfo(root_ / "none", error));
    EXPECT_EQ(error.kind, ErrorKind::Missing);
    EXPECT_EQ(error.path, root_ / "none" + "/сеанс.json");

    ASSERT_TRUE(filecalls::MakeFolder(session_ + "/поверка.json"));  // a folder is no file to read
    EXPECT_FALSE(ReadVerification(session_, error));
    EXPECT_EQ(error.kind, ErrorKind::Unreadable);
    EXPECT_EQ(error.path, session_ + "/поверка.json");
    // The file exists but cannot be read, so the system's own message has to come along.
    EXPECT_NE(error.system.text, "");
}

// One member changed in a file the writer made: what is wrong and where.
TEST_F(ArchiveRead, AMalformedFileIsRefusedWithWhatIsWrong) {
    const std::string session = SessionInfoJson(ServiceInfo());
    FileError written;
    ASSERT_TRUE(WriteVerification(session_, TwoRows(), written));
    const std::string verification = VerificationJson(TwoRows());
    // Replaces the first occurrence only, so a change to text that the rows share lands in row 0.
    // If the text is not found the test fails here, instead of going on quietly with an unchanged
    // file.
    const auto changed = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The expected messages fix how places are counted: columns from 1, so the brace in {"rows":[}
    // is at column 10, and rows from 0. 2027-02-30 has the right form but is no day of the
    // calendar, and is refused as well.
    const struct {
        const char* file;
        std::string text;
        const char* detail;
    } cases[] = {
        {"сеанс.json", "", "line 1, column 1: the text ends where a value should be"},
        {"сеанс.json", "[]", "the file: an array where an object belongs"},
        {"сеанс.json", changed(session, "\"firmware\":\"01.03\",", ""), "no member \"firmware\""},
        {"сеанс.json", changed(session, "\"01.03\"", "103"), "firmware: a number where a text belongs"},
        {"сеанс.json", changed(session, "2027-01-04T11:58:03", "2027-02-30T11:58:03"),
         "started: \"2027-02-30T11:58:03\" is no date and time YYYY-MM-DDTHH:MM:SS"},
        {"сеанс.json", changed(session, "2027-01-04T11:58:03", "2027-01-04 11:58"),
         "started: \"2027-01-04 11:58\" is no date and time YYYY-MM-DDTHH:MM:SS"},
        {"поверка.json", "{\"rows\":[}", "line 1, column 10: no JSON value starts here"},
        {"поверка.json", "{\"rows\":[]}", "no member \"instruments\""},
        {"поверка.json", changed(verification, "\"tape_certificate\":\"Р50 № 7\"", "\"tape_certificate\":null"),
         "instruments.tape_certificate: null where a text belongs"},
        {"поверка.json", changed(verification, "\"capacity_t\":7.75", "\"capacity_t\":\"7.75\""),
         "rows[0].capacity_t: a text where a number belongs"},
        {"поверка.json", changed(verification, "\"radius_measured_m\":14.25", "\"radius_measured_m\":true"),
         "rows[1].radius_measured_m: true or false where a number belongs"},
        {"поверка.json", changed(verification, "\"length_m\":20.05,", ""), "no member \"rows[0].length_m\""},
        {"поверка.json", changed(verification, "[{\"time\"", "[7,{\"time\""), "rows[0]: a number where an object belongs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.detail);
        // Both files are put back whole before one is spoiled, so that no fault of the case before
        // is left. The faulty text must go in last or it would be overwritten.
        Put("сеанс.json", session);
        Put("поверка.json", verification);
        Put(c.file, c.text);
        SessionFileError error;
        const bool read = std::string(c.file) == "сеанс.json" ? ReadSessionInfo(session_, error).has_value()
                                                              : ReadVerification(session_, error).has_value();
        EXPECT_FALSE(read);
        EXPECT_EQ(error.kind, ErrorKind::Malformed);
        EXPECT_EQ(error.path, session_ + "/" + c.file);
        EXPECT_EQ(error.detail, c.detail);
    }
}

TEST_F(ArchiveRead, MembersTheReaderDoesNotKnowArePassedOver) {
    std::string text = SessionInfoJson(ServiceInfo());
    // Position 1 is just after the opening brace. The unknown member holds an object with an array
    // inside, so the reader must pass over a nested value as a whole.
    text.insert(1, "\"later\":{\"x\":[1,2]},");
    Put("сеанс.json", text);
    SessionFileError error;
    EXPECT_EQ(ReadSessionInfo(session_, error), ServiceInfo()) << error.detail;
}

}  // namespace
}  // namespace kbln::report
