// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TempFolder.h"
#include "support/Temporaries.h"

namespace kbln {
namespace {

namespace fs = std::filesystem;

// In C++20 u8string() returns char8_t text, which does not convert to std::string by itself, so
// the bytes are copied over unchanged.
std::string Utf8(const std::u8string& text) { return {text.begin(), text.end()}; }

// Gives each test its own folder and an image filled with a known pattern, i % 251. File() writes
// a different pattern, 0xC0 + i % 7, so a test can tell loaded bytes from those left alone.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        dir_ = folder_.Path();
        for (std::size_t i = 0; i < SettingsImage::Size; ++i) image_.Bytes()[i] = static_cast<std::uint8_t>(i % 251);
    }
    // The image outlives the fixture, so the pattern is removed for the tests that follow.
    void TearDown() override { ResetSettings(); }
    // Creates the file, or replaces one of the same name, and returns its path. The stream closes
    // on return, so the caller finds all bytes written.
    std::string File(std::size_t size, const std::string& name = "crane.krn") {
        const auto path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(0xC0 + i % 7));
        return path.string();
    }
    static std::vector<std::uint8_t> Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    test::TempFolder folder_;
    fs::path dir_;
    SettingsImage& image_ = Settings();
    TransferUi ui_;
    std::string error_;
};

// The sizes cover an empty file, a short one, an exact one and one that is too long. With 100
// bytes, positions 0 to 99 come from the file and the rest keep the old pattern. Even the empty
// file counts as loaded and changes the flags.
TEST_F(SettingsFileTest, LoadsAsFarAsTheFileGoes) {
    for (std::size_t size : {0u, 100u, 4938u, 5000u}) {
        SCOPED_TRACE(size);
        // Called by hand to restore the pattern, since the previous size has overwritten part of
        // the image.
        SetUp();
        image_.SettingsModified = true;
        ASSERT_EQ(LoadSettingsFile(File(size), image_, ui_, error_), FileStatus::Ok) << error_;
        const std::size_t loaded = std::min<std::size_t>(size, SettingsImage::Size);
        for (std::size_t i = 0; i < SettingsImage::Size; ++i)
            ASSERT_EQ(image_.Bytes()[i], i < loaded ? 0xC0 + i % 7 : i % 251) << i;
        EXPECT_TRUE(image_.SettingsPending);
        EXPECT_FALSE(image_.SettingsModified);
    }
}

TEST_F(SettingsFileTest, BadFilesChangeNothing) {
    const struct {
        std::string path;
        FileStatus status;
        int number;  // 0: whichever the system gives
    } cases[] = {
        {(dir_ / "missing.krn").string(), FileStatus::Missing, ENOENT},
        {dir_.string(), FileStatus::Failed, EISDIR},  // a folder
        {"/proc/self/mem", FileStatus::Failed, 0},  // opens, but cannot be read from its start
    };
    const auto before = image_.Bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Both flags start opposite to what a successful load leaves, so a change made on a
        // failing path would show.
        image_.SettingsModified = true;
        image_.SettingsPending = false;
        error_.clear();
        FileError why;
        EXPECT_EQ(LoadSettingsFile(c.path, image_, ui_, why), c.status);
        EXPECT_TRUE(c.number == 0 ? why.number != 0 : why.number == c.number) << why.number << " " << why.text;
        EXPECT_EQ(why.path, c.path);
        // rfind with position 0 can match only at the start, so this tests that the text begins
        // with the path.
        EXPECT_EQ(why.text.rfind(c.path + ": ", 0), 0u) << why.text;
        EXPECT_EQ(image_.Bytes(), before);
        EXPECT_TRUE(image_.SettingsModified);
        EXPECT_FALSE(image_.SettingsPending);
    }
}

TEST_F(SettingsFileTest, SavesExactly4938BytesAndClearsModified) {
    image_.SettingsModified = image_.SettingsPending = true;
    const std::string path = File(10);  // an old file is replaced
    ASSERT_TRUE(SaveSettingsFile(path, image_, ui_, error_)) << error_;
    const auto saved = Contents(path);
    ASSERT_EQ(saved.size(), 4938u);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), image_.Bytes().begin()));
    EXPECT_FALSE(image_.SettingsModified);
    EXPECT_TRUE(image_.SettingsPending);
    EXPECT_TRUE(test::TemporariesBeside(path).empty());
}

TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFileAndTheFlag) {
    // A name so long that no temporary name beside it fits the system's
    // limit of a name: the temporary file cannot be made.
    const std::string path = File(4938, std::string(246, 'c') + ".krn");
    const auto old = Contents(path);
    image_.SettingsModified = true;
    EXPECT_FALSE(SaveSettingsFile(path, image_, ui_, error_));
    EXPECT_FALSE(error_.empty());
    EXPECT_EQ(Contents(path), old);
    EXPECT_TRUE(image_.SettingsModified);
    const std::string intoNowhere = (dir_ / "no-such-folder" / "crane.krn").string();
    EXPECT_FALSE(SaveSettingsFile(intoNowhere, image_, ui_, error_));
    EXPECT_EQ(error_.rfind(intoNowhere + ": ", 0), 0u) << error_;
    EXPECT_FALSE(SaveSettingsFile(dir_.string(), image_, ui_, error_));
    EXPECT_TRUE(fs::is_directory(dir_));
    // sysfs refuses new files to everybody, root included: a folder without write access.
    EXPECT_FALSE(SaveSettingsFile("/sys/crane.krn", image_, ui_, error_));
    EXPECT_NE(error_.find("Permission denied"), std::string::npos) << error_;
}

// The windows word a failure by its number: each failed save says which.
TEST_F(SettingsFileTest, AFailedSaveCarriesTheSystemsErrorNumber) {
    const struct {
        std::string path;
        int number;
    } cases[] = {
        {(dir_ / "no-such-folder" / "crane.krn").string(), ENOENT},
        {dir_.string(), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FileError why;
        EXPECT_FALSE(SaveSettingsFile(c.path, image_, ui_, why));
        EXPECT_EQ(why.number, c.number) << why.text;
        EXPECT_EQ(why.path, c.path);
        // The full text is fixed here: the path, a colon and the system's words for the number.
        EXPECT_EQ(why.text, c.path + ": " + std::strerror(c.number));
    }
}

// A folder that takes the name while the file is written leaves the rename
// nothing to replace: the commit fails with the rename's words, and neither
// the folder nor the temporary file holds the bytes.
TEST_F(SettingsFileTest, ACommitWhoseRenameFailsLeavesNoTemporaryFile) {
    const std::string path = (dir_ / "crane.krn").string();
    AtomicFile file(path);
    FileError why;
    ASSERT_TRUE(file.Open(why)) << why.text;
    const std::uint8_t bytes[] = {1, 2, 3};
    ASSERT_TRUE(file.Append(bytes, sizeof bytes, why)) << why.text;
    fs::create_directory(path);
    std::ofstream(path + "/inside") << "x";
    EXPECT_FALSE(file.Commit(why));
    EXPECT_NE(why.number, 0) << "the system's error (EISDIR here, EACCES on Windows)";
    EXPECT_EQ(why.text, path + ": " + std::strerror(why.number));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(test::TemporariesBeside(path).empty());
}

// The program's paths are UTF-8 on every system: a Cyrillic name is made,
// replaced and read under its own name, not under its bytes in a code page.
TEST_F(SettingsFileTest, ACyrillicNameIsKeptAsItIs) {
    const std::string name = "Кран №1 (КС-55713).krn";
    // Building the path from char8_t text tells the library it is UTF-8. A plain char string would
    // be read in the system's narrow encoding, which on Windows may be a code page.
    const std::string path = Utf8((dir_ / std::u8string(name.begin(), name.end())).u8string());
    for (int pass = 0; pass < 2; ++pass) {  // made, then replaced
        image_.Bytes()[0] = static_cast<std::uint8_t>(pass);
        ASSERT_TRUE(SaveSettingsFile(path, image_, ui_, error_)) << error_;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(Utf8(entry.path().filename().u8string()));
    // A single entry shows that the second save replaced the first under the same name and left no
    // temporary file.
    EXPECT_EQ(names, std::vector<std::string>{name});
    // Overwritten so that the 1 expected below, written by the second pass, can only come from the
    // file.
    image_.Bytes()[0] = 0xAA;
    ASSERT_EQ(LoadSettingsFile(path, image_, ui_, error_), FileStatus::Ok) << error_;
    EXPECT_EQ(image_.Bytes()[0], 1);
}

// The extension is added unless ".krn" already occurs in the name, even in the middle as in
// "a.krn.old". Case counts, so "crane.KRN" still gets one.
TEST(SettingsFileName, TheExtensionRule) {
    const std::pair<std::string, std::string> cases[] = {
        {"crane", "crane.krn"},
        {"crane.KRN", "crane.KRN.krn"},
        {"a.krn.old", "a.krn.old"},
        {"/data/ks55713.krn", "/data/ks55713.krn"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(WithKrnExtension(name), expected);
}

}  // namespace
}  // namespace kbln
