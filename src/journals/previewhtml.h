#pragma once
#include <QString>

// What a preview pane shows of a page: the whole page, or for a page too
// long to lay out at once its beginning, with a line saying that the rest is
// in the entry. A rich text view lays out its whole document before it shows
// it, in the GUI thread, and some pages cost it far more than their length
// says: a run of characters with no place to break a line (a long word, a
// line of letters without a blank) costs it time that grows with the square
// of the run (200,000 such characters took seconds, 600,000 twenty), every
// element makes a format, a paragraph or a cell, and every table nested in
// another doubles what its content costs. So the preview takes the page up
// to a budget of that work (kLayoutBudget), and breaks a long run with an
// invisible break (a zero width space) every kMaxUnbrokenRun characters,
// which changes nothing the writer reads but lets the view wrap the run as
// it wraps words. A page is cut only where the text can be (never inside a
// tag, a comment, a script or style element, a character reference, a
// surrogate pair, or between a character and its combining marks), so the
// part shown reads as it does in the page.
namespace PreviewHtml {

// The most characters of a page's HTML a preview reads: its markup is
// parsed whole, laid out or not. A tag that the limit falls in is taken
// whole.
inline constexpr qsizetype kWholePageLimit = 200000;
// What laying the preview out may cost, counted in characters of text: a
// character before U+0300 (Latin letters, digits, punctuation) counts one,
// any other kComplexCost (shaped with other fonts, or with the character
// before it: combining marks, Cyrillic, CJK, emoji), each twice in a run
// longer than kMaxUnbrokenRun (which wraps only where it is broken), a start
// tag kTagCost; inside tables, twice as much for each table around it. About
// a tenth of a second on a current desktop: 100,000 characters of plain
// paragraphs.
inline constexpr qint64 kLayoutBudget = 100000;
inline constexpr char32_t kSimpleBelow = 0x300;
inline constexpr qint64 kComplexCost = 3;
inline constexpr qint64 kTagCost = 40;
// The longest run of characters without a blank that a preview lays out as
// it is; a longer one gets an invisible break after each such stretch.
inline constexpr qsizetype kMaxUnbrokenRun = 256;
// The invisible break put into long runs.
inline constexpr QChar kRunBreak = QChar(0x200B);

// The preview of the HTML (a page, or a prompt line and a page): the HTML
// up to the cut, long runs broken, then, where the HTML was cut, a line
// saying that the preview shows the beginning.
QString pagePreview(const QString &html, qsizetype limit = kWholePageLimit);

// Where the HTML may be cut to read no more than `limit` characters of it
// (the HTML's length when it is not longer): at the limit where it falls in
// text, moved back to the start of a character reference, a surrogate pair
// or a character with its combining marks that the limit divides; where it
// falls in markup (a tag, a comment, a script or style element), after that
// markup, or before it where the markup never ends.
qsizetype cutPoint(const QString &html, qsizetype limit);

} // namespace PreviewHtml
