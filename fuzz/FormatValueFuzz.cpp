// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the number texts of the value widgets: any format, any
// long double bit pattern and any typed text must give a defined result
// without a crash, a hang or undefined behaviour, and a shown value must
// read back as itself within the rounding of its format.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "measure/FormatValue.h"

namespace {

// The input: one length byte, that many bytes of format, the bytes of a
// long double, and the rest as a field's text.
struct Input {
    std::string_view format;
    long double x = 0.0L;
    std::string_view text;
};

Input Split(const std::uint8_t* data, std::size_t size) {
    Input input;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    if (all.empty()) return input;
    const std::size_t formatLength = std::min<std::size_t>(static_cast<std::uint8_t>(all[0]), all.size() - 1);
    input.format = all.substr(1, formatLength);
    std::string_view rest = all.substr(1 + formatLength);
    const std::size_t valueBytes = std::min(rest.size(), sizeof(long double));
    std::memcpy(&input.x, rest.data(), valueBytes);
    input.text = rest.substr(valueBytes);
    return input;
}

void CheckReadsBack(long double raw) {
    // Arithmetic turns the invalid x87 encodings into NaN; the check wants a number.
    const long double x = raw * 1.0L;
    if (!std::isfinite(x) || std::fabs(x) > 1e4900L) return;
    const auto back = kbln::ParseValueText(kbln::FormatValue("#####0.000 V", x));
    if (!back) std::abort();
    const long double tolerance = 0.0005L + std::fabs(x) * 1e-16L;
    if (!(std::fabs(*back - x) <= tolerance)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = Split(data, size);
    (void)kbln::FormatValue(input.format, input.x);
    (void)kbln::ParseValueText(input.text);
    (void)kbln::ParseValueText(input.format);
    CheckReadsBack(input.x);
    return 0;
}
