#pragma once
// What a paste puts into a page: the clipboard's content as markup that a
// page may hold (see SafeWebPage), built here rather than by the web engine.
//
// HTML from the clipboard comes from anywhere. It is read tag by tag and
// written anew: only elements and attributes of text formatting pass, every
// attribute value is escaped again, and nothing that runs or loads anything
// remains: no script, style sheet (<style>, <link>), frame, object, form
// control or embedded document; no event handler; no style attribute that
// names a resource; links only to web, mail and local addresses; pictures
// only from local files and data: addresses. The content of dropped
// elements that hold text to show stays, that of the others goes.
//
// Plain text is escaped; line breaks become <br>, and runs of blanks and
// tabs are kept as they were typed. A picture goes into the page itself, as
// a data: address of its PNG form.
#include <QString>

class QMimeData;

namespace PastedHtml {

QString clean(const QString &html);
QString fromPlainText(const QString &text);

// The markup for the clipboard's content: its HTML when that holds anything
// to show, else its text (which names copied files by their addresses), else
// its picture; only its text with plainTextOnly. Null when it holds none of
// them. *fromText tells whether the markup was made from text.
QString fromMimeData(const QMimeData *data, bool plainTextOnly = false, bool *fromText = nullptr);

} // namespace PastedHtml
