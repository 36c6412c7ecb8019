#include "model/storedtime.h"

namespace StoredTime {

QDateTime fromText(const QString &text)
{
    static const char shape[] = "dddd-dd-dd dd:dd:dd";
    const auto general = [&text] { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")); };
    if (text.size() != 19)
        return general();
    for (int i = 0; i < 19; ++i) {
        const char16_t c = text.at(i).unicode();
        if (shape[i] == 'd' ? (c < u'0' || c > u'9') : c != char16_t(shape[i]))
            return general();
    }
    const auto number = [&text](int at, int length) {
        int value = 0;
        for (int i = at; i < at + length; ++i)
            value = value * 10 + (text.at(i).unicode() - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

} // namespace StoredTime
