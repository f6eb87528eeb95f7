// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/DateText.cpp.
// The recorder's date and time in the system's formats, without a time zone.

#include "windows/DateText.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace kbln {
namespace {

TEST(DateText, ShortDateAndLongTimeOfTheLocaleWithoutAZone) {
    const struct {
        QLocale locale;
        const char* shown;
    } cases[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), "22.12.2026 09:13:07"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/22/26 9:13:07 AM"},
        {QLocale(QLocale::German, QLocale::Germany), "22.12.26 09:13:07"},
        {QLocale::c(), "22 Dec 2026 09:13:07"},
    };
    const QLocale before;
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(ShortDateLongTime({2026, 12, 22, 9, 13, 7}).toStdString(), c.shown);
    }
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace kbln
