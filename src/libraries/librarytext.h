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

// The main text of a message box that holds writer text: a text that the box
// would take for markup is escaped and marked as rich text, so it shows as written.
inline QString boxText(const QString &text)
{
    return Qt::mightBeRichText(text) ? QStringLiteral("<qt>%1</qt>").arg(escaped(text)) : text;
}

} // namespace LibraryText
