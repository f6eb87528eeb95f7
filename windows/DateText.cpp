#include "windows/DateText.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace kbln {

namespace {

// The locale's long time format without its time zone: the recorder's clock
// keeps no zone, so naming the PC's would say something false.
QString LongTimeWithoutZone(const QLocale& locale) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
    return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

}  // namespace

QString ShortDateLongTime(const DateTime& t) {
    const QLocale locale;
    return locale.toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat) + " " +
           locale.toString(QTime(t.hour, t.minute, t.second), LongTimeWithoutZone(locale));
}

}  // namespace kbln
