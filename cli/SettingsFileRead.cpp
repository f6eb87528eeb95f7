#include "cli/SettingsFileRead.h"

#include <algorithm>

#include "cli/Console.h"
#include "settings/AT24WP_Fun.h"
#include "settings/FileIo.h"
#include "settings/Layout.h"

namespace kbln::ctl {

bool ReadSettingsBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::string error;
    switch (ReadFilePrefix(path, SettingsImage::Size + 1, bytes, error)) {
        case FileStatus::Ok: return true;
        case FileStatus::Missing: PrintError("Такого файла нет ! " + path); return false;
        case FileStatus::Failed: PrintError(error); return false;
    }
    return false;
}

SettingsImage ImageOf(const std::vector<std::uint8_t>& bytes) {
    SettingsImage image;
    std::copy_n(bytes.begin(), std::min(bytes.size(), SettingsImage::Size), image.Bytes().begin());
    return image;
}

bool LoadSettings(const std::string& path, SettingsImage& image) {
    std::vector<std::uint8_t> bytes;
    if (!ReadSettingsBytes(path, bytes)) return false;
    const std::string warning = "warning: " + path + " has " + LengthText(bytes.size()) + ", a settings file " +
                                std::to_string(SettingsAddr::FileBytes) + "; ";
    if (IsLongerThanImage(bytes.size()))
        PrintError(warning + "only its first " + std::to_string(SettingsImage::Size) +
                   " bytes are read, the rest is ignored");
    else if (bytes.size() != SettingsAddr::FileBytes)
        PrintError(warning + "the bytes it lacks read as 0");
    image = ImageOf(bytes);
    return true;
}

}  // namespace kbln::ctl
