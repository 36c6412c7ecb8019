#include "exchange/xmlcharacters.h"

#include <QCoreApplication>

namespace XmlCharacters {

QString code(char32_t c)
{
    return QStringLiteral("U+") + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString name(char32_t c)
{
    const char *name = nullptr;
    switch (c) {
    case 0x00:
        name = QT_TRANSLATE_NOOP("XmlCharacters", "a NUL character");
        break;
    case 0x08:
        name = QT_TRANSLATE_NOOP("XmlCharacters", "a backspace");
        break;
    case 0x0B:
        name = QT_TRANSLATE_NOOP("XmlCharacters", "a vertical tab");
        break;
    case 0x0C:
        name = QT_TRANSLATE_NOOP("XmlCharacters", "a form feed");
        break;
    case 0x1B:
        name = QT_TRANSLATE_NOOP("XmlCharacters", "an escape character");
        break;
    case 0xFFFE:
    case 0xFFFF:
        name = QT_TRANSLATE_NOOP("XmlCharacters", "a non-character");
        break;
    default:
        if (c >= 0xD800 && c <= 0xDFFF)
            name = QT_TRANSLATE_NOOP("XmlCharacters", "half of a surrogate pair");
        else
            name = QT_TRANSLATE_NOOP("XmlCharacters", "a control character");
    }
    return QCoreApplication::translate("XmlCharacters", name);
}

QString named(char32_t c)
{
    return name(c) + QStringLiteral(" (") + code(c) + QLatin1Char(')');
}

} // namespace XmlCharacters
