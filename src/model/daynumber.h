#pragma once
#include <QStringView>

// A stored date text that starts "yyyy-MM-dd" as the number yyyyMMdd, which
// orders as the texts do; -1 for a text of another form. Lists of many
// entries compare and group their days by it without reading the texts again.
inline int dayNumber(QStringView date)
{
    if (date.size() < 10 || date.at(4) != u'-' || date.at(7) != u'-')
        return -1;
    int number = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = date.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}
