// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include <algorithm>
#include <filesystem>

#include "settings/Layout.h"

namespace kbln {

namespace {
// Moves a settings image between memory and a file and keeps the image's change flags in step.
// Loading reads the file into a buffer first, then copies it over the image byte by byte with
// progress; saving takes the leading FileBytes of the image and writes them in one go. The
// overloads taking a std::string run the FileError ones and pass on only the text.
int Percent(std::size_t index) { return static_cast<int>(index * 100 / SettingsAddr::TransferLimit); }
}  // namespace

FileStatus LoadSettingsFile(const std::string& path, SettingsImage& image, const TransferUi& ui, FileError& error) {
    std::vector<std::uint8_t> bytes;
    const FileStatus status = ReadFilePrefix(path, SettingsImage::Size, bytes, error);
    if (status != FileStatus::Ok) return status;
    // A file shorter than the image leaves the bytes past its end as they were. Dispatch runs
    // between bytes, so other windows can meet a half-loaded image.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ui.Dispatch();
        image.Bytes()[i] = bytes[i];
        ui.Position(Percent(i));
    }
    image.SettingsPending = true;
    image.SettingsModified = false;
    ui.Position(0);
    return FileStatus::Ok;
}

std::optional<std::uint64_t> SettingsFileLength(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Asking for one byte more than the image holds tells a longer file from one that just fits.
    if (ReadFilePrefix(path, SettingsImage::Size + 1, bytes, error) != FileStatus::Ok) return std::nullopt;
    if (bytes.size() <= SettingsImage::Size) return bytes.size();
    std::error_code failed;
    // The path is UTF-8 on every system.
    const std::uintmax_t size = std::filesystem::file_size(std::u8string(path.begin(), path.end()), failed);
    return failed ? bytes.size() : std::max<std::uint64_t>(size, bytes.size());
}

bool SaveSettingsFile(const std::string& path, SettingsImage& image, const TransferUi& ui, FileError& error) {
    const auto& b = image.Bytes();
    const std::vector<std::uint8_t> bytes(b.begin(), b.begin() + SettingsAddr::FileBytes);
    ui.Position(Percent(bytes.size() - 1));
    if (!WriteFileAtomically(path, bytes, error)) return false;
    ui.Position(0);
    // Cleared only once the write has succeeded; SettingsPending stays, since saving sends nothing
    // to the recorder.
    image.SettingsModified = false;
    return true;
}

FileStatus LoadSettingsFile(const std::string& path, SettingsImage& image, const TransferUi& ui,
                            std::string& error) {
    FileError why;
    const FileStatus status = LoadSettingsFile(path, image, ui, why);
    if (status != FileStatus::Ok) error = why.text;
    return status;
}

bool SaveSettingsFile(const std::string& path, SettingsImage& image, const TransferUi& ui, std::string& error) {
    FileError why;
    if (SaveSettingsFile(path, image, ui, why)) return true;
    error = why.text;
    return false;
}

}  // namespace kbln
