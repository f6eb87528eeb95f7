// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/DejaVuWidths.h"

#include <array>
#include <string_view>

namespace kbln::report {

namespace {

// Advance widths in thousandths of an em, from the fonts' own metrics
// (DejaVu Sans and DejaVu Sans Bold 2.37): the printable ASCII characters
// from the space on, the Cyrillic capitals and small letters U+0410..U+044F,
// and the few other characters the page writes.
struct Widths {
    std::array<short, 95> ascii;
    std::array<short, 64> cyrillic;
    std::array<short, 12> others;
};

constexpr std::u32string_view kOthers = U"Ёё—№«»αφΔ·−°";

constexpr Widths kRegular{{
     318,  401,  460,  838,  636,  950,  780,  275,  390,  390,  500,  838,  318,  361,  318,  337,
     636,  636,  636,  636,  636,  636,  636,  636,  636,  636,  337,  337,  838,  838,  838,  531,
    1000,  684,  686,  698,  770,  632,  575,  775,  752,  295,  295,  656,  557,  863,  748,  787,
     603,  787,  695,  635,  611,  732,  684,  989,  685,  611,  685,  390,  337,  390,  838,  500,
     500,  613,  635,  550,  635,  615,  352,  635,  634,  278,  278,  579,  278,  974,  634,  612,
     635,  635,  411,  521,  392,  634,  592,  818,  592,  592,  525,  636,  337,  636,  838,
}, {
     684,  686,  686,  610,  781,  632, 1077,  641,  748,  748,  710,  752,  863,  752,  787,  752,
     603,  698,  611,  609,  861,  685,  776,  686, 1069, 1094,  833,  882,  686,  698, 1080,  695,
     613,  617,  589,  525,  691,  615,  901,  532,  650,  650,  604,  639,  754,  654,  612,  654,
     635,  550,  583,  592,  855,  592,  681,  591,  915,  942,  707,  790,  589,  549,  842,  602,
}, {
     632,  615, 1000, 1040,  612,  612,  659,  660,  684,  318,  838,  500,
}};

constexpr Widths kBold{{
     348,  456,  521,  838,  696, 1002,  872,  306,  457,  457,  523,  838,  380,  415,  380,  365,
     696,  696,  696,  696,  696,  696,  696,  696,  696,  696,  400,  400,  838,  838,  838,  580,
    1000,  774,  762,  734,  830,  683,  683,  821,  837,  372,  372,  775,  637,  995,  837,  850,
     733,  850,  770,  720,  682,  812,  774, 1103,  771,  724,  725,  457,  365,  457,  838,  500,
     500,  675,  716,  593,  716,  678,  435,  716,  712,  343,  343,  665,  343, 1042,  712,  687,
     716,  716,  493,  595,  478,  712,  652,  924,  645,  652,  582,  712,  365,  712,  838,
}, {
     774,  762,  762,  637,  891,  683, 1224,  710,  837,  837,  817,  831,  995,  837,  850,  837,
     733,  734,  682,  771,  992,  771,  928,  808, 1235, 1326,  939, 1036,  762,  734, 1174,  770,
     675,  698,  633,  522,  808,  678,  995,  581,  701,  701,  679,  732,  817,  691,  687,  691,
     716,  593,  580,  652,  992,  645,  741,  687, 1062, 1105,  751,  904,  632,  593,  972,  642,
}, {
     683,  678, 1000, 1203,  646,  646,  687,  782,  774,  380,  838,  500,
}};

// What the page does not write, and what a fallback font draws, as wide as the widest.
constexpr double kUnknown = 1.35;

}  // namespace

double DejaVuSansAdvance(char32_t c, bool bold) {
    const Widths& w = bold ? kBold : kRegular;
    if (c >= 0x20 && c < 0x7F) return w.ascii[c - 0x20] / 1000.0;
    if (c >= 0x0410 && c < 0x0450) return w.cyrillic[c - 0x0410] / 1000.0;
    if (const auto k = kOthers.find(c); k != std::u32string_view::npos) return w.others[k] / 1000.0;
    return kUnknown;
}

}  // namespace kbln::report
