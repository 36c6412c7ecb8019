#pragma once
// Where a page of a spread may end, and what a text weighs against what a
// page holds: its bytes as stored and its changes of script, which the
// page display pays for in each paragraph (see kMaxScriptChanges). The
// page under way notes a cut at each place it passes, the latest of each
// depth kept (a score: the less deep, the lower); when a token does not
// fit, the page ends at the least deep cut that leaves it at least half
// full, else at one after which it shows something.
// The spread's own (pagespread.cpp and its parts): nothing outside storage
// includes it.
#include "storage/pagetokens.h"

#include <QStringView>

#include <vector>

namespace PageSpread {

class OpenElements;

// A place where a page may end.
struct Cut
{
    int piece = -1; // the page it belongs to (valid while it is the page being made)
    qsizetype at = 0;
    int top = -1;
    qint64 used = 0;    // the page's bytes up to it, its end tags not counted
    bool shows = false; // whether the page up to it shows something of the HTML
};

// The latest cut of each score, of the pages made so far. A cut's end tags
// are weighed, when it is chosen, on the open elements it names.
class PageCuts
{
public:
    void note(int score, const Cut &cut);
    void clear() { m_cuts.clear(); }
    // The least deep cut of the page `piece` that leaves it at least half
    // full of fullAt (what it can hold: a paragraph whose changes of script
    // reach their limit fills it); null when there is none.
    const Cut *halfFull(int piece, qint64 fullAt, const OpenElements &open) const;
    // The least deep cut of the page that leaves it at least half full;
    // without one, the least deep cut after which the page shows something,
    // so that no page holds only the document's frame (its html, head and
    // body, comments, a division opened); without one either, the least deep
    // cut there is (null when the page has none).
    const Cut *choose(int piece, qint64 fullAt, const OpenElements &open) const;

private:
    std::vector<Cut> m_cuts; // by score: the latest cut of each
};

// A text's bytes as stored, and the changes of script in it.
struct TextWeight
{
    qint64 bytes = 0;
    qint64 changes = 0; // weighted (changeWeight()), from the class before it on
    int lastClass = 0;  // of its last character of a script; that before it without one
};
// The weight of the text (a token of the HTML) after a character of the
// class lastClass (0: none of a script before it in its paragraph).
TextWeight weightOf(QStringView html, const Token &text, int lastClass);

// Whether the HTML holds more changes of script than maxChanges in all:
// only then may one paragraph of it hold that many.
bool holdsManyScriptChanges(QStringView html, qint64 maxChanges);

// Places inside a text that does not fit where the page may end, each with
// the bytes of the text up to it and whether the page up to it shows
// something (-1: none).
struct TextCuts
{
    qsizetype word = -1; // after the last blank that fits (between words)
    qint64 wordBytes = 0;
    bool wordShows = false;
    qsizetype character = -1; // after the last character that fits
    qint64 characterBytes = 0;
    bool characterShows = false;
    // Whether the paragraph's changes of script reached maxChanges before
    // the room was full: the page can hold no more than that.
    bool changesLimited = false;
};
// The cuts inside the text (a token of the HTML) within `room` bytes as
// stored, on a page that holds `changes` changes of script in the
// paragraph under way, after a character of the class lastClass, and
// shows something before the text where `shows`. Character references and
// surrogate pairs stay whole.
TextCuts textCuts(QStringView html, const Token &text, qint64 room, qint64 changes, int lastClass, qint64 maxChanges,
                  bool shows);

} // namespace PageSpread
