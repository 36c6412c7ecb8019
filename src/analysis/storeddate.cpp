#include "analysis/storeddate.h"

#include <cstring>

namespace StoredDate {

namespace {
// The value of `count` decimal digits at `at`, or -1 when one is not a digit.
int digits(const QChar *text, int at, int count)
{
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

bool parse(const QString &text, QDate *date, QTime *time)
{
    if (text.size() != 19)
        return false;
    const QChar *c = text.constData();
    if (c[4] != u'-' || c[7] != u'-' || c[10] != u' ' || c[13] != u':' || c[16] != u':')
        return false;
    const int year = digits(c, 0, 4);
    const int month = digits(c, 5, 2);
    const int day = digits(c, 8, 2);
    const int hour = digits(c, 11, 2);
    const int minute = digits(c, 14, 2);
    const int second = digits(c, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return false;
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return false;
    if (date)
        *date = QDate(year, month, day);
    if (time)
        *time = QTime(hour, minute, second);
    return true;
}

QString timelineText(const QDate &date, const QTime &time)
{
    QString text;
    appendTimelineText(text, date, time);
    return text;
}

void appendTimelineText(QString &out, const QDate &date, const QTime &time)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!date.isValid() || !time.isValid() || date.year() < 1 || date.year() > 9999)
        return;
    char text[20];
    const auto put = [&text](int at, int value, int digits) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    std::memcpy(text, months[date.month() - 1], 3);
    text[3] = ' ';
    put(4, date.day(), 2);
    text[6] = ' ';
    put(7, date.year(), 4);
    text[11] = ' ';
    put(12, time.hour(), 2);
    text[14] = ':';
    put(15, time.minute(), 2);
    text[17] = ':';
    put(18, time.second(), 2);
    out += QLatin1String(text, 20);
}

} // namespace StoredDate
