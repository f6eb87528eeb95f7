#include "windows/DateText.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace kbln {

QString ShortDateLongTime(const DateTime& t) {
    const QLocale locale;
    return locale.toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat) + " " +
           locale.toString(QTime(t.hour, t.minute, t.second), QLocale::LongFormat);
}

}  // namespace kbln
