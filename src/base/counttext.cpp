/*
 * Chooses between two ready-made sentences by count, and writes bare numbers in the default locale
 * with their thousands grouped.
 */
#include "base/counttext.h"

#include <QLocale>

namespace CountText {

QString of(qint64 count, const QString &one, const QString &many)
{
    return (count == 1 ? one : many).arg(count);
}

QString grouped(qint64 count)
{
    QLocale locale;
    QLocale::NumberOptions options = locale.numberOptions();
    // Only this local copy changes; the application's default locale keeps its options.
    options.setFlag(QLocale::OmitGroupSeparator, false);
    locale.setNumberOptions(options);
    return locale.toString(count);
}

} // namespace CountText
