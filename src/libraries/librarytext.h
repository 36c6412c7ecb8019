#pragma once
#include <QString>
#include <QTextDocument>

// Writer text (typed, or read from an imported file) in the library windows'
// rich-text places: it shows as written and loads nothing.
namespace LibraryText {

inline QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// A description in a read-only rich-text box: in grey, as written.
inline QString greyDescription(const QString &description)
{
    return QStringLiteral("<font color=grey>") + escaped(description) + QStringLiteral("</font>");
}

// Writer text in a group box title, a menu entry or a label that names a
// field to jump to, where an "&" would mark a shortcut and not show: it
// shows as written.
inline QString withoutShortcutMarks(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace LibraryText
