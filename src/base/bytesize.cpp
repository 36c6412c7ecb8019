#include "base/bytesize.h"
#include "base/counttext.h"

#include <QCoreApplication>
#include <QLocale>

namespace ByteSize {

QString text(qint64 bytes)
{
    constexpr double kUnit = 1024.0;
    // The writer's, without group separators: no number here has more than
    // four digits before its decimal separator.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    if (bytes == 1)
        return QCoreApplication::translate("ByteSize", "1 byte");
    if (bytes < 1024)
        return QCoreApplication::translate("ByteSize", "%1 bytes").arg(locale.toString(bytes));
    const char *units[] = {QT_TRANSLATE_NOOP("ByteSize", "%1 KiB"), QT_TRANSLATE_NOOP("ByteSize", "%1 MiB"),
                           QT_TRANSLATE_NOOP("ByteSize", "%1 GiB")};
    double value = double(bytes) / kUnit;
    int unit = 0;
    // A value that rounds to 1024.0 of a unit reads as 1.0 of the next.
    while (unit < 2 && value >= kUnit - 0.05) {
        value /= kUnit;
        ++unit;
    }
    return QCoreApplication::translate("ByteSize", units[unit]).arg(locale.toString(value, 'f', 1));
}

QString textBeside(qint64 bytes, qint64 other)
{
    const QString rounded = text(bytes);
    if (bytes == other || rounded != text(other) || bytes < 1024)
        return rounded;
    return QCoreApplication::translate("ByteSize", "%1 (%2 bytes)").arg(rounded, CountText::grouped(bytes));
}

} // namespace ByteSize
