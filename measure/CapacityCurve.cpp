// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/CapacityCurve.h"

#include <algorithm>
#include <charconv>

#include "measure/Interpolation.h"
#include "settings/Layout.h"
#include "settings/LongDoubleText.h"
#include "settings/Real24.h"

namespace kbln {

namespace A = SettingsAddr;

// Each point's capacity comes from CapacityAt, while the span of radii comes from the first and
// third radius in the row's own record.
std::vector<CurvePoint> CapacityCurve(std::int32_t row, const SettingsImage& image) {
    // Limiting the row here keeps the address computed below inside the table; without it, the
    // radii could be read from another place than the capacities.
    row = std::clamp(row, 0, LastCapacityRow(image));
    const std::uint16_t radii = A::CapacityRow(row) + A::CapacityRowRadii;
    const long double first = 0.9L * image.GetReal24(A::Point(radii, 0));
    const long double end = 1.05L * image.GetReal24(A::Point(radii, 2));
    // With R1 = 3 and R3 = 10 the span runs from 2.7 to 10.5 and the step is 7.8 / 51, about
    // 0.153. The last index is 49, so the curve ends near 10.19, two steps short of the end.
    const long double step = (end - first) / (CapacityCurvePoints + 1);
    std::vector<CurvePoint> curve;
    curve.reserve(CapacityCurvePoints);
    for (int i = 0; i < CapacityCurvePoints; ++i) {
        const long double radius = first + i * step;
        curve.push_back({radius, CapacityAt(row, radius, image)});
    }
    return curve;
}

long double LargestCapacity(const SettingsImage& image) {
    return image.GetReal24(A::Point(A::CapacityRow(0) + A::CapacityRowLoads, 0));
}

long double CapacityAxisMax(const SettingsImage& image) { return 1.05L * LargestCapacity(image); }

std::string NumberCellText(long double value) { return PadLeft("##0.00", value, 6); }

std::string ModeCellText(int mode) { return PadLeft(mode, 2); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks and control characters on either side, as the cell's text is read.
std::string_view Trimmed(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // trimmed as blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Takes a leading run of digits off `text`; true when there was one.
bool TakeDigits(std::string_view& text) {
    const auto end = std::find_if_not(text.begin(), text.end(), IsDigit);
    const auto count = static_cast<std::size_t>(end - text.begin());
    text.remove_prefix(count);
    return count > 0;
}

void TakeSign(std::string_view& text) {
    if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
}

// Digits with at most one point and at least one digit, then optionally an
// exponent with at least one digit, and nothing after them.
bool IsDecimalNumber(std::string_view text) {
    TakeSign(text);
    bool digits = TakeDigits(text);
    if (text.starts_with('.')) {
        text.remove_prefix(1);
        // TakeDigits stands first so that it runs even when digits preceded the point. The other
        // way round, "5.25" would keep its "25" and be refused. "5." and ".5" both pass, a lone
        // "." does not.
        digits = TakeDigits(text) || digits;
    }
    if (!digits) return false;
    if (text.starts_with('e') || text.starts_with('E')) {
        text.remove_prefix(1);
        TakeSign(text);
        if (!TakeDigits(text)) return false;
    }
    return text.empty();
}

bool IsInteger(std::string_view text) {
    TakeSign(text);
    return TakeDigits(text) && text.empty();
}

// from_chars takes a minus sign but no plus sign.
std::string_view WithoutPlus(std::string_view text) { return text.starts_with('+') ? text.substr(1) : text; }

bool FitsReal24(long double value) {
    try {
        // Called only to see whether it throws; the encoded value is dropped.
        EncodeReal24(value);
        return true;
    } catch (const Real24Overflow&) {
        return false;
    }
}

}  // namespace

std::optional<long double> ReadNumberCell(std::string_view text) {
    text = Trimmed(text);
    if (!IsDecimalNumber(text)) return std::nullopt;
    // The plus goes only after the syntax check: stripped earlier, "+-5" would pass as -5.
    const std::string_view number = WithoutPlus(text);
    long double value = 0;
    const auto result = LongDoubleFromChars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc{} || !FitsReal24(value)) return std::nullopt;
    return value;
}

ModeCell ReadModeCell(std::string_view text) {
    text = Trimmed(text);
    if (!IsInteger(text)) return {};
    const std::string_view number = WithoutPlus(text);
    long long value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // The text is known to be an integer by now, so an error here means too many digits for long
    // long, which counts as out of range just like 256 or -1. The check precedes the narrowing to
    // a byte, which would turn 256 into 0.
    if (result.ec != std::errc{} || value < 0 || value > 255) return {ModeCell::OutOfRange};
    return {ModeCell::Mode, static_cast<std::uint8_t>(value)};
}

}  // namespace kbln
