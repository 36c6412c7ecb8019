#pragma once
// Writer texts that a rich-text path would take for markup: a field that
// shows and stores them as plain text keeps each exactly.
#include <QList>
#include <QPair>
#include <QString>

namespace MarkupLikeTexts {

// (row name, text)
inline QList<QPair<const char *, QString>> all()
{
    return {{"comparisons", QStringLiteral("a < b & c > d")},
            {"a tag", QStringLiteral("Use <b>bold</b> here")},
            {"an entity", QStringLiteral("x &lt; y")},
            {"paragraphs", QStringLiteral("<p>one</p><p>two</p>")},
            {"line break, trailing blanks", QStringLiteral("two lines\nand trailing blanks   ")}};
}

} // namespace MarkupLikeTexts
