// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page as it comes out of a printer: Chromium prints it to PDF, as an
// engineer prints it (without the browser's own header and footer, the page
// setting its margins), and pdftotext reads each printed page back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "settings/FileIo.h"
#include "tests/support/TempFolder.h"

namespace kbln::test {

class PrintedPages {
public:
    // Chromium, pdftotext and pdfinfo, which scripts/install-deps.sh installs.
    static void ExpectTheTools() {
        for (const char* program : {"chromium", "pdftotext", "pdfinfo"})
            ASSERT_TRUE(std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0)
                << program << " is installed by scripts/install-deps.sh";
    }

    // The text of each printed page of `html`.
    std::vector<std::string> Print(const std::string& html) {
        const std::string page = folder_ / "page.html", pdf = folder_ / "page.pdf";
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
                                       status);
        EXPECT_EQ(status, 0) << log;
        const std::string info = Output("pdfinfo " + Quoted(pdf), status);
        std::smatch pages;
        EXPECT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+(\\d+)"))) << info;
        std::vector<std::string> texts;
        for (int n = 1; pages.size() > 1 && n <= std::stoi(pages[1]); ++n) {
            const std::string at = std::to_string(n);
            texts.push_back(Output("pdftotext -layout -f " + at + " -l " + at + " " + Quoted(pdf) + " -", status));
            EXPECT_EQ(status, 0) << texts.back();
        }
        return texts;
    }

private:
    static std::string Quoted(const std::string& word) { return "'" + word + "'"; }
    // What a shell command printed; its exit status goes to `status`.
    std::string Output(const std::string& command, int& status) {
        const std::string output = folder_ / "output.txt";
        status = std::system((command + " >" + Quoted(output) + " 2>&1").c_str());
        std::ifstream in(output, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempFolder folder_;
};

}  // namespace kbln::test
