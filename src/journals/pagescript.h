#pragma once
// Builds script text for web pages. Values never go between quotes by hand:
// every value is written as a JSON literal, so quotes, line breaks and markup
// inside it cannot end a string or the script around it.
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace PageScript {

// The value as a script literal (string, number, boolean, null, array or
// object). "<", ">", "&", U+2028 and U+2029 are written as \u escapes, so the
// literal may also stand inside an inline <script> element.
QString literal(const QVariant &value);

// "function(argument, ...)" with every argument written by literal().
// function is script text of the program's own, e.g. "document.execCommand".
QString call(const QString &function, const QVariantList &arguments = {});

} // namespace PageScript
