// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AT24WP_Fun.h"

#include <algorithm>
#include <stdexcept>

#include "settings/Real24.h"

namespace kbln {

// Reads and writes numbers, bytes and length-prefixed strings at addresses of a settings image in
// memory. The image's getters and setters call Check before touching bytes_, so a bad address
// throws and changes nothing; the setters also call MarkChanged. Settings() hands out the one
// shared image.
void SettingsImage::Check(std::size_t address, std::size_t length) const {
    // Subtracting keeps a huge length from wrapping round, as address + length could.
    if (address >= Size || length > Size - address)
        throw std::out_of_range("settings address " + std::to_string(address) + " outside the image");
}

bool IsErasedReal24(const SettingsImage& image, std::size_t address) {
    const auto& b = image.Bytes();
    return b.at(address) == 0xFF && b.at(address + 1) == 0xFF && b.at(address + 2) == 0xFF;
}

long double SettingsImage::GetReal24(std::size_t address) const {
    Check(address, 3);
    return DecodeReal24(bytes_[address], bytes_[address + 1], bytes_[address + 2]);
}

void SettingsImage::PutReal24(std::size_t address, long double value) {
    Check(address, 3);
    const Real24 r = EncodeReal24(value);
    std::copy(r.begin(), r.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(address));
    MarkChanged();
}

std::uint8_t SettingsImage::GetByte(std::size_t address) const {
    Check(address, 1);
    return bytes_[address];
}

void SettingsImage::PutByte(std::size_t address, std::uint8_t value) {
    Check(address, 1);
    bytes_[address] = value;
    MarkChanged();
}

std::string SettingsImage::GetString(std::size_t address, std::size_t maxLength) const {
    Check(address, 1);
    const std::size_t length = bytes_[address];
    // A length beyond maxLength gives an empty text, not a cut one: 0xFF with a maxLength of 10
    // reads as none.
    if (length == 0 || length > maxLength) return {};
    Check(address + 1, length);
    return {bytes_.begin() + static_cast<std::ptrdiff_t>(address + 1),
            bytes_.begin() + static_cast<std::ptrdiff_t>(address + 1 + length)};
}

void SettingsImage::PutString(std::size_t address, std::string_view text, std::size_t maxLength) {
    // The length must fit its single byte, hence 255. Longer text is cut, and bytes after the new
    // text keep their old contents.
    const std::size_t n = std::min({text.size(), maxLength, std::size_t{255}});
    Check(address, n + 1);
    bytes_[address] = static_cast<std::uint8_t>(n);
    MarkChanged();
    std::copy_n(text.begin(), n, bytes_.begin() + static_cast<std::ptrdiff_t>(address + 1));
}

namespace {
SettingsImage& Instance() {
    static SettingsImage image;
    return image;
}
}  // namespace

SettingsImage& Settings() { return Instance(); }
// Assigns into the same object, so references from Settings() stay valid.
void ResetSettings() { Instance() = SettingsImage{}; }

}  // namespace kbln
