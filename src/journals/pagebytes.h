#pragma once
// How large a page is, as the program counts it everywhere (its copy, the
// note above a page larger than a page may be, the limit of pastes, inserts
// and loads): the bytes of UTF-8 of its HTML as the web engine serialises
// the document (its doctype, a line break and the root element's outer
// HTML, as PageCopy hands it over).
#include <QString>

namespace PageBytes {

// The bytes the text takes as UTF-8.
qint64 ofText(const QString &text);

// Script text, for a script of the program's own in a page, that defines
// `pageBytes`, an object whose functions measure in the same way:
//   pageBytes.text(text)     the bytes the text takes as UTF-8
//   pageBytes.page()         the document shown
//   pageBytes.markup(markup) markup as the page holds it once parsed
//                            (inert: nothing in it runs or loads)
//   pageBytes.document(html) the document that the HTML makes once loaded
//                            (parsed apart from the page: nothing runs or loads)
QString script();

} // namespace PageBytes
