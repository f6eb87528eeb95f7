// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl protocol: the page of a session folder to a file or to stdout,
// and every session file that is missing, unreadable or malformed named.

#include <functional>

#include "CtlTestSupport.h"
#include "support/ArchiveSession.h"

namespace kbln::test {
namespace {

// Writes a session folder with a demo crane's settings and runs kbln04ctl protocol on it. SetUp
// prepares one intact session, which the tests turn into a page in a file or on stdout. The test
// of failures writes a new session for each case, spoils one file or the arguments, and compares
// the exit code and message. FolderEntries shows afterwards that no stray file was left beside the
// archive.
class CtlProtocolTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        // A failed ASSERT inside LoadDemo returns only from LoadDemo. The macro ends SetUp as
        // well, so no session is written from a crane that was not loaded.
        ASSERT_NO_FATAL_FAILURE(LoadDemo(crane_));
        // The two settings images are a changed copy and the crane itself, so the session has
        // differences to report. The base SetUp must come first, as Path needs the test's folder.
        session_ = WriteSession(Path("Архив"), CraneSessionInfo(), ChangedCopy(crane_, 3).image, crane_,
                                RowsAcross(crane_, 6));
    }
    SettingsImage crane_;
    // The session's folder without a slash at the end; the tests add "/" and a file name to it.
    std::string session_;
};

// The first and last tags together show that the page is whole and not cut short; the heading and
// the verdict show that it was filled from this session.
bool IsTheSessionsPage(const std::string& page) {
    return page.starts_with("<!DOCTYPE html>\n<html lang=\"ru\">") && page.ends_with("</html>\n") &&
           page.find("<h1>Протокол № 0815-20270104-1</h1>") != std::string::npos &&
           page.find("Ограничитель годен к эксплуатации") != std::string::npos;
}

TEST_F(CtlProtocolTest, ThePageGoesToTheFileNamedOrToStdout) {
    const CtlResult toFile = Run({"protocol", session_, "-o", Path("протокол.html")});
    EXPECT_EQ(toFile.code, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toFile.err, "");
    const Bytes page = ReadBytes(Path("протокол.html"));
    EXPECT_TRUE(IsTheSessionsPage({page.begin(), page.end()}));

    // The folder is given with a slash at its end this time, as a shell's completion would leave
    // it, and must be taken just the same.
    const CtlResult toStdout = Run({"protocol", session_ + "/"});
    EXPECT_EQ(toStdout.code, 0) << toStdout.err;
    EXPECT_TRUE(IsTheSessionsPage(toStdout.out));
    // Only the named page has joined the archive: the run to stdout made no file, and the run to a
    // file left no temporary one.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Архив", "протокол.html"}));
}

TEST_F(CtlProtocolTest, DashAsItsOutputIsStandardOutput) {
    // A file wrongly named "-" would land in the program's working folder. With the program run in
    // the test's folder, FolderEntries below would show it.
    inFolder_ = true;
    const CtlResult r = Run({"protocol", session_, "-o", "-"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(IsTheSessionsPage(r.out));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Архив"}) << "no file named '-'";
}

// Each case spoils a session of its own; "<session>" stands for its folder.
TEST_F(CtlProtocolTest, ASessionFileThatCannotBeTakenIsNamed) {
    const auto put = [](const std::string& path, const std::string& text) { WriteBytes(path, Bytes(text.begin(), text.end())); };
    const auto leaveIt = [](const std::string&) {};
    // Code 1 is for files that cannot be read or written, 2 for a wrong command line. An empty err
    // accepts any message but not silence. In the malformed case the text {"rows":[} has its
    // closing brace at column 10, where a value should start, and that is the column the message
    // names.
    const struct {
        const char* what;
        std::function<void(const std::string&)> spoil;
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {"no session folder", leaveIt, {"protocol", Path("нет")}, 1,
         "kbln04ctl: no session file " + Path("нет") + "/сеанс.json: not a session folder of the crane's archive\n"},
        {"a malformed verification", [&](const std::string& s) { put(s + "/поверка.json", "{\"rows\":[}"); },
         {"protocol", "<session>"}, 1,
         "kbln04ctl: <session>/поверка.json cannot be read as a session file: line 1, column 10: no JSON value starts "
         "here\n"},
        {"a member missing", [&](const std::string& s) { put(s + "/сеанс.json", "{}"); }, {"protocol", "<session>"}, 1,
         "kbln04ctl: <session>/сеанс.json cannot be read as a session file: no member \"started\"\n"},
        {"a short settings file", [&](const std::string& s) { put(s + "/до.krn", std::string(100, '\0')); },
         {"protocol", "<session>"}, 1,
         "kbln04ctl: <session>/до.krn cannot be read as a session file: 100 bytes, where a settings file has 4938\n"},
        {"a folder for a settings file",
         [](const std::string& s) {
             // The file has to go first, since create_directory makes nothing where a file already
             // has the name. A directory cannot be read as a file even by root, whom mere file
             // permissions would not stop.
             std::filesystem::remove(s + "/после.krn");
             std::filesystem::create_directory(s + "/после.krn");
         },
         {"protocol", "<session>"}, 1, "kbln04ctl: <session>/после.krn: Is a directory\n"},
        {"an output folder that is not there", leaveIt, {"protocol", "<session>", "-o", Path("нет/протокол.html")}, 1, ""},
        {"no folder", leaveIt, {"protocol"}, 2, "kbln04ctl: protocol: this command takes 1 file\nTry 'kbln04ctl --help'.\n"},
        {"two folders", leaveIt, {"protocol", "<session>", "<session>"}, 2, ""},
        {"an option of another command", leaveIt, {"protocol", "<session>", "--json"}, 2, ""},
        {"-o without a name", leaveIt, {"protocol", "<session>", "-o"}, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a session just written, so damage done by one does not reach the next.
        // They all go into the same archive folder, which is why one entry is expected at the end.
        const std::string session = WriteSession(Path("Архив"), CraneSessionInfo(), crane_, crane_, std::nullopt);
        const auto own = [&session](std::string text) {
            // Replaces each "<session>", nine characters long, by the real path. The search starts
            // from the beginning every time and ends because the path itself does not contain the
            // mark.
            for (std::size_t at; (at = text.find("<session>")) != std::string::npos;) text.replace(at, 9, session);
            return text;
        };
        // Spoiling comes after the session is written and before the run; the other way round the
        // damage would be overwritten.
        c.spoil(session);
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(own(arg));
        const CtlResult r = Run(args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        if (c.err.empty()) EXPECT_NE(r.err, "");
        else EXPECT_EQ(r.err, own(c.err));
    }
    // Checked once after all the cases: no failed run left a page behind, and the absent output
    // folder was not created.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Архив"});
}

TEST_F(CtlProtocolTest, ItsMessagesAreInTheLanguageOfTheRun) {
    // Set once here, so both runs below are in Russian.
    language_ = {"LANG=ru_RU.UTF-8"};
    const CtlResult missing = Run({"protocol", Path("нет")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "kbln04ctl: нет файла сеанса " + Path("нет") + "/сеанс.json: это не папка сеанса из архива крана\n");
    // An empty array is valid JSON, so the parser accepts it and the refusal comes from the check
    // that a session file is an object.
    WriteBytes(session_ + "/сеанс.json", Bytes{'[', ']'});
    const CtlResult malformed = Run({"protocol", session_});
    EXPECT_EQ(malformed.err, "kbln04ctl: " + session_ + "/сеанс.json не читается как файл сеанса: the file: an array where "
                                                        "an object belongs\n");
}

}  // namespace
}  // namespace kbln::test
