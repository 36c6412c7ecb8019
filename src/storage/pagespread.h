#pragma once
// The size of a page as it is stored, and the one way a page larger than a
// page may hold is spread over pages that are not: the import of a text or
// HTML file and a page found stored so (by an older version, or by another
// program) both spread their pages here.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace PageSpread {

// The largest page the entry editor takes in, in bytes of UTF-8 of its HTML
// as stored (storedBytes()): the web engine's work for each key typed into
// a page grows with the page (some 45 ms per MB on a busy machine, 290 ms at
// 5 MB), and up to this size it stays well within a fast typist's 150 ms
// between keys. Far larger pages exhaust the page display's memory.
constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;
// The most a page made by split() holds unless told otherwise: the limit,
// less room for the document frame the web engine gives a page it shows
// (its doctype, head and body), so that a page spread here is within the
// limit however the editor measures it.
constexpr qint64 kSpreadPageBytes = kMaxPageBytes - 4 * 1024;

// The bytes of UTF-8 the page's HTML takes as stored: every double quote
// as "&quot;", a literal "&quot;" as "&#34;", a literal "&#34;" with one
// zero more before its 34 (KvDbBuffer::dbencode).
qint64 storedBytes(QStringView html);
// The length of a reference "&#34;" at the start of the text, zeros before
// the 34 included ("&#034;", "&#0034;"); 0 when none starts there (as the
// stored encoding reads it).
qsizetype quoteReferenceAt(QStringView text);
// The most changes of script (Latin to Cyrillic, a letter to a pictograph)
// one paragraph of a page of a spread holds, each change to or from a
// pictograph (emoji, drawn from a font of its own) counting
// kEmojiChangeWeight. The page display lays a paragraph out as one, and
// its work grows with every change of font in it, far beyond what plain
// text of the same size costs (large_page_bench, on a real display: a
// paragraph that changes between a Cyrillic letter and an emoji at every
// character took 3.4 s to show and take a key at 16 KiB, 17 s at 64 KiB,
// and a page of 2 MiB of it was still loading after 7 minutes, where a
// page of 2 MiB of plain paragraphs takes 1.7 s). A paragraph that holds
// more is cut, between words where it can, between characters where it
// cannot: 12 KiB of that run, which this limit lets a page hold, take
// about the time of the page of paragraphs
// (large_page_unbroken_cut_open_ms beside large_page_paragraphs_2mb_open_ms).
// Text in one script, however long, is not cut for it.
constexpr qint64 kMaxScriptChanges = 64 * 1024;
constexpr int kEmojiChangeWeight = 16;
// Whether the page is larger, as stored, than a page may hold. A character
// takes six bytes at most as stored ("&quot;"): a page of fewer than a sixth
// of the limit in characters is within it, and its characters are not
// counted.
inline bool isTooLarge(QStringView html)
{
    return html.size() > kMaxPageBytes / 6 && storedBytes(html) > kMaxPageBytes;
}

// A part that nothing divides (a tag, a comment, a script or a style
// sheet), larger than a page may hold.
struct LargePart
{
    qsizetype begin = -1; // where it starts in the HTML; -1: none
    qsizetype length = 0;
    qint64 bytes = 0; // as stored
};

struct Pieces
{
    // The pages in order; together they hold every character of the HTML.
    QStringList pages;
    // False when a part that nothing divides (one tag, a comment, a script
    // or style element) is larger than a page may hold (limitBytes): the
    // page holding it is larger than that, and it holds nothing else.
    bool withinLimit = true;
    // The first such part (begin -1 when the pages are within the limit).
    LargePart largePart;
    // False when split() stopped at maxPages before the end of the HTML.
    bool complete = true;
    // Whether a paragraph was cut short for its changes of script.
    bool cutForScripts = false;
};

// Spreads the HTML over pages of at most maxBytes each, as stored. Every
// character of the HTML goes to exactly one page, in order (but for what
// shows nothing around a part that fills a page, see below); a page ends
// where the HTML is least deep: between paragraphs or lines where it can,
// inside one (between its child elements, then between words, then
// between characters) only where a paragraph alone is larger than a page.
// A cut is never made inside a tag, a comment, an element whose text is
// not markup (script, style, textarea, title), a character reference or a
// character, and every page is well-formed: the elements open at a cut (as
// a browser's parser holds them open there: an end tag that closes nothing
// or would close across a block is dropped, a formatting element closed
// across a block ends there while the block goes on) are closed at the end
// of the page before it and opened again, with their
// attributes, at the start of the page after it (the document's doctype
// and its head with them, so that every page looks as the whole did). A
// page of a spread is at least half full wherever the HTML allows, and
// shows something of it wherever it allows: text, a picture, a part on a
// page of its own, never only what frames the document (its html, head
// and body, comments, divisions opened around the text), which goes with
// the first part that follows it where the limit allows; what
// comes before the first text (comments, stray end tags) is cut like the
// rest, and blanks, comments and end tags after the last text stay with
// it, the page before cut earlier where they would not fit. No page holds
// a paragraph with more changes of script than maxScriptChanges (see
// kMaxScriptChanges): the page display would lay it out far more slowly
// than a page of plain paragraphs, so such a paragraph is cut, within the
// limit or not.
// limitBytes (maxBytes when less) is the most a page may hold: HTML within
// it without such a paragraph gives itself as its one page, and a part that
// nothing divides, larger than maxBytes, takes a page of its own that holds
// nothing else; up to limitBytes that page is within it, opening neither
// the doctype nor the elements around the part again where they would take
// it over (the page after it opens them again). A part that fills a page
// so (nothing but the elements around it fits beside it) ends the page
// before it right where it starts; where that page would show nothing, it
// is not made when it holds only elements opened (the page after the part
// opens them again), and is made only of the opening of a document that
// holds more (its doctype, head, comments). What shows nothing after such
// a part at the end of the HTML (blanks, comments, end tags, a script) and
// does not fit beside it is left out: it would make a page that shows
// nothing.
// maxPages > 0 stops after that many pages (complete false when HTML is
// left).
Pieces split(QStringView html, qint64 maxBytes = kSpreadPageBytes, int maxPages = -1,
             qint64 maxScriptChanges = kMaxScriptChanges, qint64 limitBytes = -1);

// The spread of every page the program spreads, a page found stored larger
// than a page may hold and the page a text or HTML file makes alike: pages
// of at most kSpreadPageBytes, a part that nothing divides up to
// kMaxPageBytes on a page of its own, and HTML within kMaxPageBytes as its
// one page, unless a paragraph of it changes script too often.
Pieces spread(QStringView html);

// What stands in a page's beginning for a part too large to show there:
// HTML, given the whole HTML and the part (see partName()).
using StandIn = std::function<QString(QStringView html, const LargePart &part)>;

// The beginning of the HTML, for a glimpse of a page too large to show
// whole: what the first page of a split into pages of at most maxBytes of
// what shows holds. Every part that nothing divides larger than half of
// that, which would leave the page nothing else (or take it over), is
// replaced by standIn(part) (an element's start tag keeps its bare name
// before it). What shows nothing counts for nothing: comments and scripts
// (which the view does not run) are left out, and style sheets, titles and
// the doctype, which shape what shows, come on top of maxBytes as far as
// the whole stays within kMaxPageBytes (beyond it they are left out). So
// the beginning shows the text around a large part, however large the
// head before it.
QString beginning(QStringView html, qint64 maxBytes, const StandIn &standIn);

// What a large part is, as a message names it: "a picture (<img>)", "a
// script", "a style sheet", "a comment", "a tag (<name>)".
QString partName(QStringView html, const LargePart &part);

} // namespace PageSpread
