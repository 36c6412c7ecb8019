#pragma once
#include <QString>
#include <QTextDocument>

// Writer text (a description) shown as a tool tip. Qt takes a tool tip that
// looks like markup for rich text; such a text is escaped, so that it shows
// as typed, line breaks included, and loads nothing.
inline QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}
