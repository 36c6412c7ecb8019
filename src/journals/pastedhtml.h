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
// only from local files outside the data folder (no page reads a file of
// it, by whatever name: DataFolderFiles) and data: addresses, a relative
// name counting from the working folder. The content of dropped
// elements that hold text to show stays, that of the others goes. Of two
// attributes of the same name the first counts, as in the engine.
//
// Plain text is escaped; line breaks become <br>, and runs of blanks and
// tabs are kept as they were typed. A picture goes into the page itself, as
// a data: address of its PNG form.
//
// The clipboard may hold anything, of any size: making the markup takes time
// in proportion to what is read, and it stops as soon as the markup passes
// the length it may have, so markup too large for a page is never made whole.
#include <QString>

#include <limits>

class QMimeData;

namespace PastedHtml {

// No limit to the markup's length.
inline constexpr qsizetype kNoLimit = std::numeric_limits<qsizetype>::max();

// The markup of HTML and of plain text. Making it stops as soon as it would
// grow longer than maxLength characters (UTF-16 units): the answer is then
// null, and *overLimit (when given) true.
QString clean(const QString &html, qsizetype maxLength = kNoLimit, bool *overLimit = nullptr);
QString fromPlainText(const QString &text, qsizetype maxLength = kNoLimit, bool *overLimit = nullptr);

// The markup for the clipboard's content: its HTML when that holds anything
// to show, else its text (which names copied files by their addresses), else
// its picture; only its text with plainTextOnly. Null when it holds none of
// them. *fromText tells whether the markup was made from text.
QString fromMimeData(const QMimeData *data, bool plainTextOnly = false, bool *fromText = nullptr);

// What a paste puts into a page that may grow by roomBytes bytes of UTF-8:
// the markup of fromMimeData(), or tooLarge when it would take more. That is
// known while the markup is made: each character takes a byte at least, so
// making it stops once it is longer than roomBytes characters. Clipboard
// HTML too large is not swapped for the clipboard's text.
struct PageInsert
{
    QString markup; // empty when there is nothing to paste, or too much
    bool fromText = false;
    bool tooLarge = false;
    qint64 bytes = 0; // the markup's size in UTF-8 (0 when too large)
};
PageInsert forPage(const QMimeData *data, bool plainTextOnly, qint64 roomBytes);

} // namespace PastedHtml
