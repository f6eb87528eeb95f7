// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-1251, the recorder's single-byte character set, to and from UTF-8.

#include <string>
#include <string_view>

namespace kbln {

std::string Cp1251ToUtf8(std::string_view bytes);
// Characters that Windows-1251 has no byte for become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace kbln
