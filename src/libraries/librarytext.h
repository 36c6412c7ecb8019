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

} // namespace LibraryText
