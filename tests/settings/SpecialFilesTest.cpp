// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files and dumps at paths that are not regular files: a device node
// or a FIFO is written in place and stays what it was, a socket is refused,
// and nothing but a regular file is read, so that a FIFO never holds the
// program. The windows save, load and read the storage through these calls.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <thread>

#include "settings/FileCalls.h"
#include "settings/Layout.h"
#include "settings/SettingsFile.h"
#include "settings/StorageDump.h"
#include "support/SimulatedLink.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"
#include "support/Temporaries.h"

namespace kbln {
namespace {

namespace fs = std::filesystem;
using test::FifoReader;

class SpecialFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < SettingsImage::Size; ++i) image_.Bytes()[i] = static_cast<std::uint8_t>(i % 251);
        image_.SettingsModified = true;
    }
    std::string Path(const std::string& name) const { return folder_ / name; }
    std::string Fifo(const std::string& name) {
        const std::string path = Path(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
        return path;
    }

    test::TempFolder folder_;
    SettingsImage image_;
    TransferUi ui_;
};

// Renaming over a device node would put a regular file where it was.
TEST_F(SpecialFilesTest, ASaveIntoADeviceNodeWritesIntoItAndKeepsIt) {
    if (!test::IsRoot()) GTEST_SKIP() << "making a device node (mknod) needs root";
    const struct {
        const char* name;
        unsigned minor;
        bool saved;
        int number;
    } cases[] = {
        {"null", test::kNullMinor, true, 0},
        {"full", test::kFullMinor, false, ENOSPC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        ASSERT_TRUE(test::MakeMemoryDevice(path, c.minor)) << std::strerror(errno);
        image_.SettingsModified = true;
        FileError why;
        EXPECT_EQ(SaveSettingsFile(path, image_, ui_, why), c.saved) << why.text;
        EXPECT_EQ(why.number, c.number) << why.text;
        EXPECT_EQ(image_.SettingsModified, !c.saved);
        EXPECT_TRUE(test::IsMemoryDevice(path, c.minor));
        EXPECT_TRUE(test::TemporariesBeside(path).empty());
    }
}

TEST_F(SpecialFilesTest, ASaveIntoAFifoWritesIntoIt) {
    const std::string path = Fifo("pipe.krn");
    FifoReader reader(path);
    FileError why;
    ASSERT_TRUE(SaveSettingsFile(path, image_, ui_, why)) << why.text;
    const auto got = reader.Bytes();
    ASSERT_EQ(got.size(), 4938u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), image_.Bytes().begin()));
    EXPECT_FALSE(image_.SettingsModified);
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_TRUE(test::TemporariesBeside(path).empty());
}

// A FIFO nobody reads would hold the save, and the window, for ever: a reader
// that comes within a little while still gets the file, one that never comes
// fails the save, which keeps the image's changes.
TEST_F(SpecialFilesTest, ASaveIntoAFifoWaitsForItsReaderOnlyALittleWhile) {
    const struct {
        const char* what;
        std::optional<std::chrono::milliseconds> readerAfter;
    } cases[] = {
        {"a reader that comes late", filecalls::kReaderWait / 4},
        {"no reader", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Fifo(std::string(c.readerAfter ? "late" : "none") + ".krn");
        image_.SettingsModified = true;
        FileError why;
        auto save = std::async(std::launch::async, [&] { return SaveSettingsFile(path, image_, ui_, why); });
        std::optional<FifoReader> reader;
        if (c.readerAfter) {
            std::this_thread::sleep_for(*c.readerAfter);
            reader.emplace(path);
        }
        if (save.wait_for(filecalls::kReaderWait + std::chrono::seconds(10)) != std::future_status::ready) {
            reader.emplace(path);  // lets the waiting save end, and the test with it
            ADD_FAILURE() << "the save waited for a reader";
        }
        EXPECT_EQ(save.get(), c.readerAfter.has_value()) << why.text;
        EXPECT_EQ(why.number, c.readerAfter ? 0 : ENXIO) << why.text;
        EXPECT_EQ(image_.SettingsModified, !c.readerAfter);
        if (reader) {
            EXPECT_EQ(reader->Bytes().size(), c.readerAfter ? 4938u : 0u);
        }
        EXPECT_TRUE(fs::is_fifo(path));
        EXPECT_TRUE(test::TemporariesBeside(path).empty());
    }
}

TEST_F(SpecialFilesTest, ASaveOverASocketIsRefused) {
    const std::string path = Path("socket.krn");
    const test::BoundSocket socket(path);
    ASSERT_TRUE(socket.Bound()) << std::strerror(errno);
    FileError why;
    EXPECT_FALSE(SaveSettingsFile(path, image_, ui_, why));
    EXPECT_EQ(why.number, FileError::NotFileNorStream);
    EXPECT_EQ(why.text, path + " is neither a regular file nor a character device or FIFO");
    EXPECT_TRUE(fs::is_socket(path));
    EXPECT_TRUE(image_.SettingsModified);
    EXPECT_TRUE(test::TemporariesBeside(path).empty());
}

// A temporary file is only ever made anew: whatever stands at its name, a
// link to another file above all, is neither followed nor opened nor changed.
TEST_F(SpecialFilesTest, ATemporaryFileIsMadeAnewOrNotAtAll) {
    const std::string victim = Path("victim.txt");
    { std::ofstream(victim) << "the engineer's notes"; }
    const struct {
        const char* what;
        std::function<void(const std::string&)> put;
    } cases[] = {
        {"a link to another file", [&](const std::string& at) { fs::create_symlink(victim, at); }},
        {"a link to nothing", [&](const std::string& at) { fs::create_symlink(Path("nowhere"), at); }},
        {"a FIFO", [&](const std::string& at) { ::mkfifo(at.c_str(), 0644); }},
        {"a file", [&](const std::string& at) { std::ofstream(at) << "another save's"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string at = Path(std::string("t-") + std::to_string(&c - cases) + ".part~");
        c.put(at);
        const auto kind = fs::symlink_status(at).type();
        errno = 0;
        const int fd = filecalls::CreateNew(at);
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(fs::symlink_status(at).type(), kind);
        EXPECT_FALSE(fs::exists(Path("nowhere")));
    }
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the engineer's notes");
}

// Someone who puts a link or a FIFO where a save's temporary file used to be
// named gets nothing: the save takes a name of its own, writes the file whole
// and leaves what was put there as it was.
TEST_F(SpecialFilesTest, ASaveGoesByWhatWasPutAtATemporaryName) {
    const std::string victim = Path("victim.txt");
    { std::ofstream(victim) << "the engineer's notes"; }
    const std::string linked = Path("linked.krn"), piped = Path("piped.krn");
    fs::create_symlink(victim, linked + ".part~");
    Fifo("piped.krn.part~");
    for (const std::string& path : {linked, piped}) {
        SCOPED_TRACE(path);
        FileError why;
        auto save = std::async(std::launch::async, [&] { return SaveSettingsFile(path, image_, ui_, why); });
        if (save.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            FifoReader(path + ".part~").Bytes();  // lets the waiting save end, and the test with it
            ADD_FAILURE() << "the save waited for the FIFO at a temporary name";
        }
        EXPECT_TRUE(save.get()) << why.text;
        EXPECT_EQ(fs::file_size(path), 4938u);
        EXPECT_TRUE(test::TemporariesBeside(path).empty());
    }
    EXPECT_TRUE(fs::is_symlink(linked + ".part~"));
    EXPECT_TRUE(fs::is_fifo(piped + ".part~"));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the engineer's notes");
}

// A FIFO without a writer would hold the load for ever, and with it the whole
// program; a device might never end. Neither is read, and at once.
TEST_F(SpecialFilesTest, ALoadOfAFifoOrADeviceIsRefusedAtOnce) {
    const std::string fifo = Fifo("pipe.krn");
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        image_.SettingsModified = true;
        image_.SettingsPending = false;
        const auto before = image_.Bytes();
        FileError why;
        auto load = std::async(std::launch::async, [&] { return LoadSettingsFile(path, image_, ui_, why); });
        if (load.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
            // A writer that comes and goes lets a waiting load end, and the test with it.
            while (load.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
                ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            ADD_FAILURE() << "the load waited";
        }
        EXPECT_EQ(load.get(), FileStatus::Failed);
        EXPECT_EQ(why.number, FileError::NotRegularFile);
        EXPECT_EQ(why.text, path + " is not a regular file");
        EXPECT_EQ(image_.Bytes(), before);
        EXPECT_TRUE(image_.SettingsModified);
        EXPECT_FALSE(image_.SettingsPending);
    }
}

class SpecialDumpTest : public test::SimulatedLink {
protected:
    void SetUp() override {
        SimulatedLink::SetUp();
        auto& storage = model_.Memory().storage;
        for (std::size_t i = 0; i < storage.size(); ++i) storage[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    test::TempFolder folder_;
    TransferUi ui_;
};

// The readout's file is made before anything is sent; into a FIFO that is
// the FIFO itself, which gets the whole storage.
TEST_F(SpecialDumpTest, AReadoutIntoAFifoWritesIntoIt) {
    const std::string path = folder_ / "pipe.nkp";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
    FifoReader reader(path);
    const ReadoutOutcome outcome = ReadStorageToFile(path, ui_);
    ASSERT_EQ(outcome.kind, ReadoutOutcome::Kind::Done) << outcome.fileError.text;
    EXPECT_EQ(reader.Bytes().size(), StorageAddr::StorageSize);
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST_F(SpecialDumpTest, AReadoutKeepsADeviceNode) {
    if (!test::IsRoot()) GTEST_SKIP() << "making a device node (mknod) needs root";
    const std::string path = folder_ / "null.nkp";
    ASSERT_TRUE(test::MakeMemoryDevice(path, test::kNullMinor)) << std::strerror(errno);
    EXPECT_EQ(ReadStorageToFile(path, ui_).kind, ReadoutOutcome::Kind::Done);
    EXPECT_TRUE(test::IsMemoryDevice(path, test::kNullMinor));
}

}  // namespace
}  // namespace kbln
