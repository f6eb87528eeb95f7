// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Help.cpp and windows/DocumentViewer.cpp.
// "Справка" with a browser that does not show the guide: a box says where
// the guide lies, whether the system has no viewer or the viewer it starts
// gives up; and the desktop's opener watched for that.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/TempFolder.h"
#include "windows/Dialogs.h"
#include "windows/DocumentViewer.h"
#include "windows/Help.h"
#include "tests/windows/ScriptedDialogs.h"

namespace kbln::test {
namespace {

using namespace std::chrono_literals;

const QString kWhereItLies = QStringLiteral("Не удалось открыть справку в браузере. Она лежит в файле ");

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        dialogs_ = dialogs.get();
        InstallDialogs(std::move(dialogs));
        QFile page(guide_);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html lang=\"ru\"></html>");
    }
    void TearDown() override { InstallDialogs(nullptr); }

    TempFolder folder_;
    const QString guide_ = QString::fromStdString(folder_ / "calibration.html");
    ScriptedDialogs* dialogs_ = nullptr;
};

TEST_F(HelpTest, ABrowserThatDoesNotShowTheGuideIsToldWithItsPath) {
    const struct {
        const char* name;
        bool viewerStarts, viewerGivesUp;
        bool told;
    } cases[] = {
        {"the browser shows it", true, false, false},
        {"the system has no browser", false, false, true},
        {"the browser started gives up", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_->shown.clear();
        dialogs_->opened.clear();
        dialogs_->documentsOpen = c.viewerStarts;
        ShowHelp(guide_);
        EXPECT_EQ(dialogs_->opened, QStringList{guide_});
        if (c.viewerGivesUp) {
            EXPECT_TRUE(dialogs_->shown.isEmpty()) << "nothing said before the browser gives up";
            ASSERT_TRUE(dialogs_->viewerGaveUp);
            dialogs_->viewerGaveUp();
        }
        const QStringList expected = c.told ? QStringList{kWhereItLies + QDir::toNativeSeparators(guide_)} : QStringList{};
        EXPECT_EQ(dialogs_->shown, expected);
    }
}

#ifndef Q_OS_WIN
// An opener of the test's own in the place of xdg-open: it notes the path it
// was given beside itself, waits, and ends with its exit code.
class DesktopOpenerTest : public ::testing::Test {
protected:
    QString Opener(const std::string& name, const char* wait, int code) {
        const std::filesystem::path script = folder_ / name;
        std::ofstream(script) << "#!/bin/sh\nsleep " << wait << "\nprintf '%s' \"$1\" >\"$0.seen\"\nexit " << code << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return QString::fromStdString(script.string());
    }
    // The path the opener was given, once it has ended and its end was taken in.
    std::string SeenBy(const QString& opener) {
        const std::filesystem::path seen = opener.toStdString() + ".seen";
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(seen); }, 5000));
        QTest::qWait(300);
        std::ifstream in(seen);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    TempFolder folder_;
};

TEST_F(DesktopOpenerTest, AnOpenerThatFailsSoonHasShownNothing) {
    const struct {
        const char* name;
        const char* wait;
        int code;
        std::chrono::milliseconds givingUp;
        bool gaveUp;
    } cases[] = {
        {"shows", "0", 0, 10s, false},
        {"refuses", "0", 4, 10s, true},
        {"refuses-late", "0.5", 1, 100ms, false},
    };
    const QString document = QString::fromStdString(folder_ / "страница отчёта.html");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString opener = Opener(c.name, c.wait, c.code);
        int gaveUp = 0;
        EXPECT_TRUE(OpenInViewer(document, [&] { ++gaveUp; }, {opener, c.givingUp}));
        EXPECT_EQ(SeenBy(opener), document.toStdString());
        EXPECT_EQ(gaveUp, c.gaveUp ? 1 : 0);
    }
    EXPECT_FALSE(OpenInViewer(document, [] {}, {QString::fromStdString(folder_ / "missing"), 10s}))
        << "an opener that cannot be started";
}

TEST(DesktopOpener, IsXdgOpenWhereTheSystemHasIt) {
    const auto opener = DesktopOpener();
    if (QStandardPaths::findExecutable("xdg-open").isEmpty()) {
        EXPECT_FALSE(opener);
        return;
    }
    ASSERT_TRUE(opener);
    EXPECT_TRUE(opener->program.endsWith("/xdg-open")) << opener->program.toStdString();
    EXPECT_GE(opener->givingUp, 1s);
}
#endif

}  // namespace
}  // namespace kbln::test
