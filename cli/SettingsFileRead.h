#pragma once
// Settings files as the commands read them: as far as they go, like the
// program, but with an eye on their length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kbln::ctl {

// Reads one byte more than the image holds, so that a longer file is told
// from a full one; says on stderr why a file cannot be read.
bool ReadSettingsBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

// 4938 bytes as saved, up to the 4946 of the image.
bool IsSettingsFileLength(std::size_t length);
bool IsLongerThanImage(std::size_t length);

// "100 bytes", or "more than 4946 bytes" for a longer file.
std::string LengthText(std::size_t length);

}  // namespace kbln::ctl
