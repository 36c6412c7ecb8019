#pragma once
#include "base/longtext.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "widgets/nameintitle.h"
#include "widgets/shortcutmarks.h"

#include <QString>
#include <QTextDocument>

// Writer text (typed, or read from an imported file) in the library windows'
// rich-text places: it shows as written and loads nothing.
namespace LibraryText {

inline QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// A description in a read-only rich-text box: in grey, as written, a
// screenful of it (its lines make one paragraph there).
inline QString greyDescription(const QString &description)
{
    return QStringLiteral("<font color=grey>") + escaped(LongText::screenful(description)) + QStringLiteral("</font>");
}

// See widgets/shortcutmarks.h: the journal dialogs' menus use it too.
using ::withoutShortcutMarks;

// See widgets/nameintitle.h: the record windows shorten names so too.
using ::nameInTitle;
using ::TitleNameLetters;

// A label that captions a field, shortened as a name in a title is, to
// fewer letters: captions sit beside their fields, and the program's own
// are at most 19 letters long. It stands alone: no isolates.
constexpr int CaptionLetters = 20;
inline QString caption(const QString &label)
{
    return QuotedText::elided(label, CaptionLetters);
}

} // namespace LibraryText
