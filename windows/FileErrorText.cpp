// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/FileErrorText.h"

#include <cerrno>

namespace kbln {

namespace {

struct Reason {
    int number;
    const char* words;
};

// The system's reasons (errno names the same ones on Linux and Windows) that
// a save to a stick or a network folder, a FIFO or a device, or a load of a
// wrong path meets.
constexpr Reason kReasons[] = {
    {ENOSPC, "нет места на диске"},
    {EROFS, "файловая система только для чтения"},
    {EACCES, "доступ запрещён"},
    {EPERM, "операция не разрешена"},
    {ENOENT, "нет такого файла или папки"},
    {ENOTDIR, "нет такой папки"},
    {EFBIG, "файл слишком велик"},
    {EISDIR, "это папка, а не файл"},
    {ENXIO, "некому принять запись: канал никто не читает или устройства нет"},
    {FileError::NotRegularFile, "это не обычный файл"},
    {FileError::NotFileNorStream, "это не обычный файл, не устройство и не канал"},
};

}  // namespace

std::string CorePath(const QString& path) { return path.toUtf8().toStdString(); }
QString FromCore(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString FileErrorText(const FileError& error) {
    for (const Reason& r : kReasons)
        if (r.number == error.number) return FromCore(error.path) + QStringLiteral(": ") + QString::fromUtf8(r.words);
    return FromCore(error.text);
}

}  // namespace kbln
