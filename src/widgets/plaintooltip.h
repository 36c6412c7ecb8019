#pragma once
#include "base/longtext.h"

#include <QString>
#include <QTextDocument>

// Writer text (a description) shown as a tool tip: a screenful of it, as a
// list's cell shows one (a tool tip lays out all it is given as it shows).
// Qt takes a tool tip that looks like markup for rich text; such a text is
// escaped, so that it shows as typed, line breaks included, and loads
// nothing.
inline QString plainToolTip(const QString &text)
{
    const QString shown = LongText::screenful(text);
    if (!Qt::mightBeRichText(shown))
        return shown;
    return QStringLiteral("<qt>%1</qt>").arg(shown.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}
