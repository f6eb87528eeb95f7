// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol as it comes out of a printer: Chromium prints a long session's
// page to PDF, and pdftotext reads each page back. Every page says which it
// is of how many, with the crane and the document's number; nothing of a
// sheet is lost off its edge, and no path of this computer is printed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "report/Protocol.h"
#include "support/ArchiveSession.h"
#include "support/PrintedPages.h"
#include "support/DemoCrane.h"
#include "support/TempFolder.h"

namespace kbln::report {
namespace {

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

class ProtocolPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test::PrintedPages::ExpectTheTools());
        ASSERT_NO_FATAL_FAILURE(test::LoadDemoCrane(crane_));
    }

    SettingsImage crane_;
    test::TempFolder folder_;
    test::PrintedPages printer_;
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

    const std::vector<std::string> printed = printer_.Print(*html);
    const int pages = static_cast<int>(printed.size());
    ASSERT_GE(pages, 2);
    EXPECT_EQ(static_cast<std::size_t>(pages), sheets) << "a sheet is a printed page";
    std::string everything;
    for (int n = 1; n <= pages; ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        const std::string& text = printed[n - 1];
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
