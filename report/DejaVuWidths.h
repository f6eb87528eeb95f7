// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How wide DejaVu Sans, the pages' first font, sets a character: the sheets
// of the protocol reckon their texts' lines by it. Other fonts of the pages'
// lists (Liberation Sans, Arial) are narrower, so a text reckoned in DejaVu
// Sans takes no more lines in them.

namespace kbln::report {

// The advance of `c` in ems; a character the page does not write counts as
// wider than any it does.
double DejaVuSansAdvance(char32_t c, bool bold);

}  // namespace kbln::report
