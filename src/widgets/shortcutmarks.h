#pragma once
#include <QString>

// Writer text in a menu entry, a group box title, a tab or a label that
// names a field to jump to, where an "&" would mark a shortcut and not
// show: it shows as written.
inline QString withoutShortcutMarks(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
