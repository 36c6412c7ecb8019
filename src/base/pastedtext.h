#pragma once
// The text that a paste puts into a box of a form (a prompt, a description,
// notes: QTextEdit and QPlainTextEdit boxes, which keep their text only):
// the text the clipboard's HTML shows where the box takes rich text, else
// the clipboard's text; characters that a writer cannot have meant are left
// out (kept()).
//
// The HTML is read by Qt's own reader, as the box would read it, but into a
// document that reads nothing (SafeTextDocument::Reading::Nothing): no
// picture, style sheet or background it names is opened, so a picture named
// /dev/zero, a FIFO or /etc/passwd costs nothing, and no address is reached.
// A box keeps no pictures: a picture leaves no mark in the text.
#include <QString>
#include <QStringView>

class QMimeData;

namespace PastedText {

// What a paste of `data` puts into a box: the text of its HTML (only where
// the box takes rich text, and only when that holds any text), else its text,
// each as kept() keeps it. Empty when it holds nothing to put in.
QString fromMimeData(const QMimeData *data, bool richText);

// The text of HTML as a rich text box shows it, kept().
QString fromHtml(const QString &html);

// The text without what a writer cannot have meant to paste:
// - control characters (C0, DEL and C1) but tab, line feed and carriage
//   return: NUL ends the text for SQLite's text functions, and BEL or ESC
//   mean nothing in a journal;
// - the object replacement character (U+FFFC), which stands for a picture
//   or an object in a document and for nothing in a text;
// - explicit direction controls (embeddings, overrides and isolates) left
//   open at the end of their line, and the closing ones that close nothing.
//   An open override turns all the text after it around, in every list and
//   box that shows the text later; balanced ones are kept, as right-to-left
//   writers and their tools write them to order names and numbers in a
//   sentence. Direction marks (LRM, RLM, ALM) stand alone and are kept.
QString kept(QStringView text);

} // namespace PastedText
