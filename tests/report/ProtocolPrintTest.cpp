// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol as it comes out of a printer: Chromium prints a long session's
// page to PDF, and pdftotext reads each page back. Every page says which it
// is of how many, with the crane and the document's number; nothing of a
// sheet is lost off its edge, and no path of this computer is printed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "report/Protocol.h"
#include "support/ArchiveSession.h"
#include "support/DemoCrane.h"
#include "support/TempFolder.h"

namespace kbln::report {
namespace {

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a shell command printed; the command's exit status goes to `status`.
std::string Output(const std::string& command, const std::string& outputPath, int& status) {
    status = std::system((command + " >" + Quoted(outputPath) + " 2>&1").c_str());
    return ReadText(outputPath);
}

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

class ProtocolPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"chromium", "pdftotext", "pdfinfo"})
            ASSERT_TRUE(OnPath(program)) << program << " is installed by scripts/install-deps.sh";
        ASSERT_NO_FATAL_FAILURE(test::LoadDemoCrane(crane_));
    }

    // The PDF of the page, printed as an engineer prints it: without the
    // browser's own header and footer, the page setting its margins.
    std::string Print(const std::string& html) {
        const std::string page = folder_ / "протокол.html", pdf = folder_ / "протокол.pdf";
        FileError error;
        EXPECT_TRUE(WriteFileAtomically(page, {html.begin(), html.end()}, error)) << error.text;
        // Chromium will not start as root inside its sandbox.
        const std::string sandbox = ::geteuid() == 0 ? " --no-sandbox" : "";
        int status = 0;
        const std::string log = Output("timeout 120 chromium --headless" + sandbox +
                                           " --disable-gpu --no-pdf-header-footer --no-first-run"
                                           " --disable-background-networking --disable-component-update --disable-sync"
                                           " --user-data-dir=" + Quoted(folder_ / "profile") +
                                           " --print-to-pdf=" + Quoted(pdf) + " " + Quoted("file://" + page),
                                       folder_ / "chromium.log", status);
        EXPECT_EQ(status, 0) << log;
        return pdf;
    }

    int Pages(const std::string& pdf) {
        int status = 0;
        const std::string info = Output("pdfinfo " + Quoted(pdf), folder_ / "pdfinfo.txt", status);
        std::smatch pages;
        EXPECT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+([0-9]+)"))) << info;
        return pages.empty() ? 0 : std::stoi(pages[1]);
    }

    std::string PageText(const std::string& pdf, int n) {
        int status = 0;
        const std::string n_ = std::to_string(n);
        const std::string text =
            Output("pdftotext -layout -f " + n_ + " -l " + n_ + " " + Quoted(pdf) + " -", folder_ / "page.txt", status);
        EXPECT_EQ(status, 0) << text;
        return text;
    }

    SettingsImage crane_;
    test::TempFolder folder_;
};

TEST_F(ProtocolPrintTest, EveryPrintedPageSaysWhichItIsAndLosesNothing) {
    // A long session: many rows and a long list of changes, on several sheets.
    const test::ChangedSettings found = test::ChangedCopy(crane_, 45);
    const Verification verification = test::RowsAcross(crane_, 70);
    const std::string session =
        test::WriteSession(folder_ / "Архив", test::CraneSessionInfo(), found.image, crane_, verification);
    SessionFileError error;
    const auto html = MakeProtocol(session, {2027, 1, 5, 9, 30, 0}, error);
    ASSERT_TRUE(html) << error.path << ": " << error.detail;
    const std::size_t sheets = Count(*html, "<section class=\"sheet\">");

    const std::string pdf = Print(*html);
    const int pages = Pages(pdf);
    ASSERT_GE(pages, 2);
    EXPECT_EQ(static_cast<std::size_t>(pages), sheets) << "a sheet is a printed page";
    std::string everything;
    for (int n = 1; n <= pages; ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        const std::string text = PageText(pdf, n);
        EXPECT_EQ(Count(text, "Лист " + std::to_string(n) + " из " + std::to_string(pages)), 1u) << text;
        EXPECT_NE(text.find("КС-55713 зав. № 1234"), std::string::npos) << text;
        EXPECT_NE(text.find("№ 0815-20270104-1"), std::string::npos) << text;
        everything += text;
    }
    for (const char* path : {"file://", "/tmp", "Архив"}) EXPECT_EQ(everything.find(path), std::string::npos) << path;
    // Nothing went off a sheet's edge: the last row of each table and the
    // last words of the page are printed.
    for (const SettingsLeaf& leaf : found.changed) EXPECT_NE(everything.find(leaf.path), std::string::npos) << leaf.path;
    for (const VerificationRow& row : verification.rows) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", row.time.hour, row.time.minute, row.time.second);
        EXPECT_NE(everything.find(time), std::string::npos) << time;
    }
    for (const char* last : {"Ограничитель годен к эксплуатации", "Представитель владельца крана", "М.П."})
        EXPECT_NE(everything.find(last), std::string::npos) << last;
}

}  // namespace
}  // namespace kbln::report
