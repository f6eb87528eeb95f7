// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/FileErrorText.cpp.
// The core's file errors as the windows word them: the system's reason in
// Russian for those an engineer meets, the system's own words for the rest.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "windows/FileErrorText.h"

namespace kbln {
namespace {

FileError SystemError(const std::string& path, int number) { return {number, path, path + ": " + std::strerror(number)}; }

TEST(FileErrorText, TheCommonReasonsReadInRussian) {
    const struct {
        int number;
        const char* reason;
    } cases[] = {
        {ENOSPC, "нет места на диске"},
        {EROFS, "файловая система только для чтения"},
        {EACCES, "доступ запрещён"},
        {ENOENT, "нет такого файла или папки"},
        {EFBIG, "файл слишком велик"},
        {EISDIR, "это папка, а не файл"},
        {ENXIO, "некому принять запись: канал никто не читает или устройства нет"},
    };
    const std::string path = "/media/Флешка/кран.krn";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(FileErrorText(SystemError(path, c.number)),
                  QString::fromUtf8(path.c_str()) + ": " + QString::fromUtf8(c.reason));
    }
}

TEST(FileErrorText, WhatIsNotAFileIsSaidSo) {
    const FileError fifo{FileError::NotRegularFile, "pipe.krn", "pipe.krn is not a regular file"};
    EXPECT_EQ(FileErrorText(fifo), QStringLiteral("pipe.krn: это не обычный файл"));
}

// A rare reason is still told, in the system's words.
TEST(FileErrorText, AnotherReasonKeepsTheSystemsWords) {
    const FileError error = SystemError("crane.krn", EIO);
    EXPECT_EQ(FileErrorText(error), QString::fromUtf8(error.text.c_str()));
}

}  // namespace
}  // namespace kbln
