// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The in-memory copy of the recorder's settings area and its two change flags.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kbln {

class SettingsImage {
public:
    static constexpr std::size_t Size = 4946;

    long double GetReal24(std::size_t address) const;
    void PutReal24(std::size_t address, long double value);
    std::uint8_t GetByte(std::size_t address) const;
    void PutByte(std::size_t address, std::uint8_t value);
    // Strings are Windows-1251 bytes: a length byte, then the characters.
    std::string GetString(std::size_t address, std::size_t maxLength) const;
    void PutString(std::size_t address, std::string_view text, std::size_t maxLength);

    // Raw access for the whole-image transfers; leaves the flags alone.
    std::array<std::uint8_t, Size>& Bytes() { return bytes_; }
    const std::array<std::uint8_t, Size>& Bytes() const { return bytes_; }

    bool SettingsModified = false;  // changes not yet saved in a settings file
    bool SettingsPending = false;   // changes the recorder does not have yet

private:
    void Check(std::size_t address, std::size_t length) const;
    void MarkChanged() { SettingsModified = SettingsPending = true; }

    std::array<std::uint8_t, Size> bytes_{};
};

// Three bytes of 0xFF: a number a blank recorder holds, never one that was
// written (it decodes to -1.7e38).
bool IsErasedReal24(const SettingsImage& image, std::size_t address);

// The one image of the running program.
SettingsImage& Settings();
// Starts the program's image afresh (all zero, flags clear), for tests.
void ResetSettings();

}  // namespace kbln
