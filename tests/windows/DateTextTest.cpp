// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/DateText.cpp.
// The recorder's date and time as the Russian program shows it, without a
// time zone, whatever the system's locale.

#include "windows/DateText.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace kbln {
namespace {

TEST(DateText, TheRussianShortDateAndLongTimeWhateverTheLocale) {
    const QLocale locales[] = {QLocale(QLocale::Russian, QLocale::Russia),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany), QLocale::c()};
    const struct {
        DateTime t;
        const char* shown;
    } cases[] = {
        {{2026, 12, 22, 9, 13, 7}, "22.12.2026 09:13:07"},
        {{2027, 1, 4, 6, 38, 23}, "04.01.2027 06:38:23"},
        {{2027, 1, 4, 18, 0, 0}, "04.01.2027 18:00:00"},
        {{2000, 2, 29, 0, 0, 0}, "29.02.2000 00:00:00"},
    };
    const QLocale before;
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        for (const auto& c : cases) EXPECT_EQ(ShortDateLongTime(c.t).toStdString(), c.shown);
    }
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace kbln
