// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SettingsFileRead.h"

#include <algorithm>

#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/StandardStreams.h"
#include "settings/AT24WP_Fun.h"
#include "settings/Layout.h"

namespace kbln::ctl {

// Reads a settings file and lays its bytes over an image, accepting other lengths with a warning.
// The read stops one byte past the image size, and that extra byte is the only sign of a longer
// file.
bool ReadSettingsBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    return ReadInput(path, SettingsImage::Size + 1, bytes);
}

std::string LengthText(std::size_t length) {
    // The true length is unknown here because reading stopped early: with an image of 4946 bytes,
    // a file of 4947 or of a million both arrive as 4947.
    if (IsLongerThanImage(length)) return Format(Tr("more than {1} bytes"), SettingsImage::Size);
    return Format(TrN("{1} byte", "{1} bytes", length), length);
}

SettingsImage ImageOf(const std::vector<std::uint8_t>& bytes) {
    SettingsImage image;
    std::copy_n(bytes.begin(), std::min(bytes.size(), SettingsImage::Size), image.Bytes().begin());
    return image;
}

bool LoadSettings(const std::string& path, SettingsImage& image) {
    std::vector<std::uint8_t> bytes;
    if (!ReadSettingsBytes(path, bytes)) return false;
    const std::string length = LengthText(bytes.size());
    // The case beyond the image comes first, since the next message takes it that every byte has
    // an address in the image: 4940 bytes end at address 4939.
    if (IsLongerThanImage(bytes.size()))
        PrintError(Format(Tr("warning: {1} has {2}, a settings file {3}; only its first {4} bytes are read, the rest is "
                             "ignored"),
                          path, length, SettingsAddr::FileBytes, SettingsImage::Size));
    else if (bytes.size() > SettingsAddr::FileBytes)
        PrintError(Format(Tr("warning: {1} has {2}, a settings file {3}; the bytes beyond it are read as the image's "
                             "addresses {3} to {4}"),
                          path, length, SettingsAddr::FileBytes, bytes.size() - 1));
    else if (bytes.size() < SettingsAddr::FileBytes)
        PrintError(Format(Tr("warning: {1} has {2}, a settings file {3}; the bytes it lacks read as 0"), path, length,
                          SettingsAddr::FileBytes));
    // Assigned only after a successful read, so a failed load leaves the caller's image as it was.
    image = ImageOf(bytes);
    return true;
}

}  // namespace kbln::ctl
