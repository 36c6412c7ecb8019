#include "storage/pagespread.h"

#include "storage/openelements.h"
#include "storage/pagecuts.h"
#include "storage/pagestandins.h"
#include "storage/pagetokens.h"

#include <QCoreApplication>

#include <vector>

namespace PageSpread {
namespace {

// Makes the pages of one HTML: takes its tokens (PageTokens) onto the page
// under way one at a time, following the elements open after each
// (OpenElements) and noting where the page may end (PageCuts); where a
// token does not fit, the page ends at the cut chosen, closing the
// elements open there, and the next page opens them again.
class Splitter
{
public:
    Splitter(QStringView html, qint64 maxBytes, int maxPages, qint64 maxScriptChanges, qint64 limitBytes)
        : m_s(html)
        , m_tokens(html)
        , m_stack(html)
        , m_max(qMax<qint64>(maxBytes, 1))
        , m_limit(qMax(m_max, limitBytes))
        , m_maxPages(maxPages)
        , m_maxChanges(qMax<qint64>(maxScriptChanges, kEmojiChangeWeight))
    {
    }

    Pieces run();
    // Pages hold maxBytes of what shows: what shows nothing (a style
    // sheet, a comment) comes on top (see beginning()).
    void countShownOnly() { m_shownOnly = true; }

private:
    using Node = OpenElements::Node;

    // Where a page starts, as it started: what a page made again needs.
    struct PageStart
    {
        qsizetype at = 0;
        std::vector<Node> nodes; // the open elements, as startPage() kept them
        qint64 used = 0;
        bool bare = false;
    };

    // The doctype as a page starting at `at` opens it again (with its line end).
    qint64 doctypeBytes(qsizetype at) const;
    // What closes the elements of `top` on the page under way: on a bare
    // page, only those opened on it (it opened none before them).
    qint64 pageCloseBytes(int top) const;

    void note(int score, qsizetype at, int top, qint64 used, bool shows)
    {
        m_cuts.note(score, {int(m_out.pages.size()), at, top, used, shows});
    }
    void noteTextCuts(const Token &text, int top, qint64 used);
    const Cut *halfFull() const { return m_cuts.halfFull(int(m_out.pages.size()), m_fullAt, m_stack); }
    const Cut *choose() const { return m_cuts.choose(int(m_out.pages.size()), m_fullAt, m_stack); }
    bool endsParagraph(const Token &token) const;
    // Starts the next page at `at` with the elements of `top` open; returns
    // the stack it keeps. A bare page opens nothing again, not even the
    // doctype, and closes only what it opens; it holds one part and
    // nothing else, and the elements open around that part stay open for
    // the page after it, which opens them again.
    int startPage(qsizetype at, int top, bool bare = false);
    void finishPage(qsizetype end, int top);
    // Makes pages from m_pos on, to the end of the HTML or maxPages.
    void spreadOn();
    // Whether the page under way, which shows nothing, may go unmade
    // before a part that needs a page of its own: it holds only blanks,
    // end tags and start tags of elements still open at `top`, which the
    // page after the part opens again as written.
    bool frameOpensAgain(int top) const;
    // At the end of the HTML with nothing but blanks, comments and end tags
    // since the last page: they end that page. Where they do not fit, the
    // pages from the one holding the last text are made again with room
    // kept for them (once); false when even that cannot be.
    bool endWithTrailing();
    // At the end of the HTML, after a page that holds a part that nothing
    // divides, with nothing shown since: what is left goes with that page
    // within the limit, and is left out beyond it (it shows nothing, and a
    // page of it would show an empty page). False, doing nothing, after
    // any other page.
    bool endAfterPart();
    void noteLargePart(qsizetype begin, qsizetype end, qint64 bytes);

    // Cuts that leave a page no text come after every other (by score).
    static constexpr int kBareScore = 3 * (kMaxDepth + 2);

    QStringView m_s;
    PageTokens m_tokens;
    OpenElements m_stack;
    qint64 m_max;
    qint64 m_limit; // the most a page holding one part that nothing divides may hold
    int m_maxPages;
    qint64 m_maxChanges;
    PageCuts m_cuts;
    std::vector<PageStart> m_starts; // of each page made or under way
    Pieces m_out;
    qsizetype m_doctypeBegin = -1, m_doctypeEnd = -1;
    qsizetype m_pageStart = 0;
    int m_pageTop = -1;
    bool m_pageBare = false;
    bool m_lastPageBare = false; // whether the last page made was bare
    // Whether the page under way holds nothing but blanks, end tags and
    // start tags of elements (no text, part or void element).
    bool m_onlyOpened = true;
    int m_startsOnPage = 0; // start tags taken onto the page under way
    qint64 m_used = 0;
    qint64 m_fullAt = 0;         // what the page under way can hold at most (m_maxChanges may lower it)
    qint64 m_changes = 0;        // of script in the paragraph under way on the page, up to m_pos
    int m_lastClass = 0;         // of the last character of a script there
    qsizetype m_closeLength = 0; // of the end tags that close the last page made
    qsizetype m_pos = 0;         // where the next token starts
    int m_top = -1;              // the open elements there
    bool m_hasContent = false;   // whether the page under way holds text or an element
    // Whether the page under way shows something of the HTML: text, a
    // picture or another element without content, an element opened and
    // closed on it, or a part on a page of its own. The document's frame
    // (html, head, body), comments and elements only opened show nothing.
    bool m_shows = false;
    qsizetype m_lastContentEnd = 0; // where the last text or element seen ends
    qint64 m_lastContentFrame = 0;  // the bytes that open and close the elements open there
    // Once the pages are made again for what follows the last text: from
    // there on everything stays on the page, which keeps room for it.
    qsizetype m_reserveFrom = -1;
    qint64 m_reserveBytes = 0;
    bool m_shownOnly = false;
};

// Whether the element ends the paragraph under way (a paragraph, a list
// item, a cell, a rule; an inline element such as <b> or a line break
// does not): the page display lays each paragraph out as one.
bool Splitter::endsParagraph(const Token &token) const
{
    return (token.kind == TokenKind::Start || token.kind == TokenKind::End)
           && ((token.flags & (ClosesP | Boundary)) || token.key == kHr);
}

// Places inside a text that does not fit where the page may end: between
// words and between characters (see textCuts()).
void Splitter::noteTextCuts(const Token &text, int top, qint64 used)
{
    // The last text keeps room for what follows it (see spreadOn()).
    const qint64 kept = text.end == m_reserveFrom ? m_reserveBytes : 0;
    const qint64 room = m_max - used - m_stack.closeBytes(top) - kept;
    const int level = 3 * m_stack.depth(top);
    const TextCuts cuts = textCuts(m_s, text, room, m_changes, m_lastClass, m_maxChanges, m_shows);
    if (cuts.changesLimited) {
        m_fullAt = qMin(m_fullAt, used + cuts.characterBytes + m_stack.closeBytes(top));
        m_out.cutForScripts = true;
    }
    if (cuts.character > text.begin && cuts.character < text.end)
        note(level + 2, cuts.character, top, used + cuts.characterBytes, cuts.characterShows);
    if (cuts.word > text.begin && cuts.word < text.end)
        note(level + 1, cuts.word, top, used + cuts.wordBytes, cuts.wordShows);
}

int Splitter::startPage(qsizetype at, int top, bool bare)
{
    // Elements that would fill a quarter of every page only to be opened
    // again are not: the text goes on without them.
    if (m_stack.openBytes(top) + m_stack.closeBytes(top) > m_max / 4)
        top = -1;
    // Only the open elements are kept: the nodes made for the page before
    // go, and their room serves the next page's.
    m_pageTop = m_stack.keepOnly(top);
    m_pageStart = at;
    m_pageBare = bare;
    m_used = bare ? 0 : m_stack.openBytes(m_pageTop) + doctypeBytes(at);
    m_fullAt = m_max;
    m_changes = 0;
    m_lastClass = 0;
    m_shows = false;
    m_onlyOpened = true;
    m_startsOnPage = 0;
    m_starts.resize(size_t(m_out.pages.size()));
    m_starts.push_back({at, m_stack.nodes(), m_used, bare});
    return m_pageTop;
}

void Splitter::finishPage(qsizetype end, int top)
{
    QString page;
    if (!m_pageBare && !m_out.pages.isEmpty() && m_doctypeEnd > m_doctypeBegin && m_doctypeEnd <= m_pageStart) {
        page += m_s.mid(m_doctypeBegin, m_doctypeEnd - m_doctypeBegin);
        page += QLatin1Char('\n');
    }
    std::vector<int> chain;
    for (int node = m_pageBare ? -1 : m_pageTop; node >= 0; node = m_stack.parent(node))
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        page += m_stack.reopenText(*it);
    page += m_s.mid(m_pageStart, end - m_pageStart);
    const qsizetype body = page.size();
    // Nodes opened on the page come after those it opened again (see startPage()).
    for (int node = top; node >= 0 && (!m_pageBare || node > m_pageTop); node = m_stack.parent(node))
        page += m_stack.closeText(node);
    m_closeLength = page.size() - body;
    m_lastPageBare = m_pageBare;
    m_out.pages.append(page);
}

qint64 Splitter::doctypeBytes(qsizetype at) const
{
    if (m_doctypeEnd <= m_doctypeBegin || m_doctypeEnd > at)
        return 0;
    return storedBytes(m_s.mid(m_doctypeBegin, m_doctypeEnd - m_doctypeBegin)) + 1;
}

qint64 Splitter::pageCloseBytes(int top) const
{
    if (!m_pageBare)
        return m_stack.closeBytes(top);
    qint64 bytes = 0;
    for (int node = top; node >= 0 && node > m_pageTop; node = m_stack.parent(node))
        bytes += m_stack.closeBytes(node) - m_stack.closeBytes(m_stack.parent(node));
    return bytes;
}

bool Splitter::frameOpensAgain(int top) const
{
    // startPage() would not keep elements that take a quarter of a page.
    if (!m_onlyOpened || m_shows || m_stack.openBytes(top) + m_stack.closeBytes(top) > m_max / 4)
        return false;
    // Every start tag of the page is an element still open (none closed,
    // none left out of the stack), opened again as written.
    int open = 0;
    for (int node = top; node >= 0 && m_stack.node(node).tagBegin >= m_pageStart; node = m_stack.parent(node)) {
        if (!m_stack.reopensAsWritten(node))
            return false;
        ++open;
    }
    return open == m_startsOnPage;
}

void Splitter::noteLargePart(qsizetype begin, qsizetype end, qint64 bytes)
{
    if (m_out.largePart.begin < 0)
        m_out.largePart = {begin, end - begin, bytes};
}

void Splitter::spreadOn()
{
    const qsizetype n = m_s.size();
    while (m_pos < n) {
        const Token token = m_tokens.next(m_pos, m_stack.foreign(m_top));
        if (m_hasContent)
            note(3 * m_stack.depth(m_top), m_pos, m_top, m_used, m_shows);
        else if (m_pos > m_pageStart)
            note(kBareScore, m_pos, m_top, m_used, m_shows); // nothing but comments, stray end tags or blanks before it
        const bool text = token.kind == TokenKind::Text;
        const TextWeight weight = text ? weightOf(m_s, token, m_lastClass)
                                       : TextWeight{storedBytes(m_s.mid(token.begin, token.end - token.begin)), 0, 0};
        const bool tokenShows = m_stack.shows(token, m_top, m_pageStart);
        const qint64 cost = m_shownOnly && token.kind == TokenKind::Part && !tokenShows ? 0 : weight.bytes;
        int after = m_stack.apply(token, m_top);
        // The last text or element keeps room for what follows it, once
        // the pages are made again for that.
        const qint64 kept = m_reserveFrom >= 0 && token.content && token.end == m_reserveFrom ? m_reserveBytes : 0;
        const bool withinBytes = m_used + cost + kept + pageCloseBytes(after) <= m_max;
        const bool withinChanges = !text || m_changes + weight.changes <= m_maxChanges;
        const bool trailing = m_reserveFrom >= 0 && m_pos >= m_reserveFrom;
        // A part that nothing divides starts a page of its own, however large.
        const bool alone = m_pos == m_pageStart && !text;
        // A bare page holds its part and nothing else.
        const bool afterBarePart = m_pageBare && m_pos > m_pageStart;
        // So it does after what shows nothing (the document's frame, its
        // head, comments), which it takes along where the limit allows: on
        // a page of their own they would show an empty page.
        const bool joins = !text && !alone && !withinBytes && !trailing && !m_shows && !halfFull()
                           && m_used + cost + kept + m_stack.closeBytes(after) <= m_limit;
        if (alone && !withinBytes && !trailing) {
            // Up to the limit, that page holds it within the limit: where
            // the elements opened again around it and the doctype would
            // take the page over, the part goes without them, and they stay
            // open for the page after it.
            if (m_used + cost + m_stack.closeBytes(after) > m_limit && cost <= m_limit && !m_pageBare
                && (m_pageTop >= 0 || m_used > 0)) {
                m_top = startPage(m_pageStart, m_top, true);
                after = m_stack.apply(token, m_top);
            }
            // Named with its own size, or where that is within the limit
            // (its end tags are not), with the size of the page it needs.
            if (const qint64 page = m_used + cost + pageCloseBytes(after); page > m_limit)
                noteLargePart(token.begin, token.end, cost > m_limit ? cost : page);
        }
        if (!afterBarePart && ((withinBytes && withinChanges) || trailing || alone || joins)) {
            if (token.doctype && m_top < 0 && !m_stack.elementSeen() && m_doctypeEnd < 0
                && token.end - token.begin <= kMaxReopenedTag) {
                m_doctypeBegin = token.begin;
                m_doctypeEnd = token.end;
            }
            if (text) {
                m_changes += weight.changes;
                m_lastClass = weight.lastClass;
            } else if (endsParagraph(token)) {
                m_changes = 0;
                m_lastClass = 0;
            }
            if (token.kind == TokenKind::Start)
                ++m_startsOnPage;
            const bool opensOnly =
                token.kind == TokenKind::End || (text && !token.content)
                || (token.kind == TokenKind::Start && !(token.flags & (Void | InHead)) && after != m_top);
            m_onlyOpened = m_onlyOpened && opensOnly;
            m_used += cost;
            m_pos = token.end;
            m_top = after;
            m_hasContent = m_hasContent || token.content;
            m_shows = m_shows || tokenShows || ((alone || joins) && !withinBytes);
            if (token.content && token.end >= m_lastContentEnd) {
                m_lastContentEnd = token.end;
                m_lastContentFrame = m_stack.openBytes(after) + m_stack.closeBytes(after);
            }
            continue;
        }
        if (text)
            noteTextCuts(token, m_top, m_used);
        const Cut *cut = choose();
        const Cut here{int(m_out.pages.size()), m_pos, m_top, m_used, m_shows};
        // A part that needs a page of its own (nothing but the elements
        // around it fits beside it) ends this one right before it: what a
        // cut made earlier would leave between them makes a page too small.
        const bool fillsPage =
            !text && doctypeBytes(m_pos) + m_stack.openBytes(m_top) + cost + m_stack.closeBytes(after) > m_max;
        if (afterBarePart) {
            cut = &here;
        } else if (!text && (fillsPage || (!m_shows && !halfFull()))) {
            // A page of the elements opened before it, showing nothing, is
            // not made where the page after the part opens them again.
            if (frameOpensAgain(m_top)) {
                m_cuts.clear();
                m_top = startPage(m_pos, m_top);
                m_hasContent = false;
                continue;
            }
            cut = &here;
        }
        if (!cut) {
            // Not even a character fits beside the elements opened again:
            // the text goes whole (startPage keeps that room small).
            m_used += cost;
            m_pos = token.end;
            m_top = after;
            m_hasContent = true;
            m_shows = m_shows || tokenShows;
            m_onlyOpened = false;
            if (token.end >= m_lastContentEnd) {
                m_lastContentEnd = token.end;
                m_lastContentFrame = m_stack.openBytes(after) + m_stack.closeBytes(after);
            }
            continue;
        }
        const Cut chosen = *cut;
        finishPage(chosen.at, chosen.top);
        if (m_maxPages > 0 && m_out.pages.size() >= m_maxPages) {
            m_out.complete = false;
            return;
        }
        m_top = startPage(chosen.at, chosen.top);
        m_pos = chosen.at;
        m_hasContent = false;
    }
}

bool Splitter::endAfterPart()
{
    if (m_reserveFrom >= 0 || m_out.pages.isEmpty() || !(m_lastPageBare || storedBytes(m_out.pages.last()) > m_max))
        return false;
    // The page made last, its end tags taken off, goes on with the rest. A
    // bare page opened none of the elements that end tags after its part
    // close: they follow it as written, and nothing closes them again.
    QString joined = m_out.pages.last();
    if (!m_lastPageBare)
        joined.chop(m_closeLength);
    joined += m_s.mid(m_pageStart);
    for (int node = m_top; node >= 0 && !m_lastPageBare; node = m_stack.parent(node))
        joined += m_stack.closeText(node);
    if (storedBytes(joined) <= m_limit)
        m_out.pages.last() = joined;
    return true;
}

bool Splitter::endWithTrailing()
{
    if (endAfterPart())
        return true;
    // The page made last, its end tags taken off, goes on with the rest.
    QString joined = m_out.pages.last();
    joined.chop(m_closeLength);
    joined += m_s.mid(m_pageStart);
    for (int node = m_top; node >= 0; node = m_stack.parent(node))
        joined += m_stack.closeText(node);
    if (storedBytes(joined) <= m_max || m_reserveFrom >= 0) {
        m_out.pages.last() = joined;
        return true;
    }
    // Made again from the page that holds the end of the last text, with
    // room kept for what follows it; unless that cannot fit beside the
    // doctype, the elements opened again and a few characters.
    const qsizetype from = m_lastContentEnd;
    const qint64 rest = storedBytes(m_s.mid(from));
    const qint64 doctype =
        m_doctypeEnd > m_doctypeBegin ? storedBytes(m_s.mid(m_doctypeBegin, m_doctypeEnd - m_doctypeBegin)) + 1 : 0;
    if (doctype + m_lastContentFrame + rest + 16 > m_max)
        return false;
    size_t page = m_starts.size() - 1;
    while (page > 0 && m_starts[page].at >= from)
        --page;
    const PageStart start = m_starts[page];
    m_reserveFrom = from;
    m_reserveBytes = rest;
    m_out.pages.erase(m_out.pages.begin() + qsizetype(page), m_out.pages.end());
    m_cuts.clear();
    m_pageTop = m_stack.restore(start.nodes);
    m_pageStart = start.at;
    m_pageBare = start.bare;
    m_onlyOpened = true;
    m_startsOnPage = 0;
    m_used = start.used;
    m_fullAt = m_max;
    m_changes = 0;
    m_lastClass = 0;
    m_starts.resize(page + 1);
    m_pos = start.at;
    m_top = m_pageTop;
    m_hasContent = false;
    m_shows = false;
    spreadOn();
    if (!m_out.complete)
        return true;
    if (!m_hasContent && !m_out.pages.isEmpty())
        return endWithTrailing();
    finishPage(m_s.size(), m_top);
    return true;
}

Pieces Splitter::run()
{
    if (storedBytes(m_s) <= m_limit && !holdsManyScriptChanges(m_s, m_maxChanges)) {
        m_out.pages.append(m_s.toString());
        return m_out;
    }
    m_top = startPage(0, -1);
    m_pos = 0;
    spreadOn();
    if (m_out.complete) {
        if (m_out.pages.isEmpty()) {
            // Nothing was cut: the HTML is its own page, as it is.
            m_out.pages.append(m_s.toString());
        } else if (!m_shows && endAfterPart()) {
            // What follows a part that fills its page and shows nothing
            // (a script, elements left open) makes no page of its own.
        } else if (m_hasContent || !endWithTrailing()) {
            // Blanks, comments and end tags make no page of their own where
            // they can end the page before; where they cannot, they are one.
            finishPage(m_s.size(), m_top);
        }
    }
    for (const QString &page : std::as_const(m_out.pages)) {
        if (storedBytes(page) > m_limit)
            m_out.withinLimit = false;
    }
    if (m_out.withinLimit)
        m_out.largePart = {};
    return m_out;
}

} // namespace

qsizetype quoteReferenceAt(QStringView text)
{
    if (!text.startsWith(u"&#"))
        return 0;
    qsizetype at = 2;
    while (at < text.size() && text.at(at) == u'0')
        ++at;
    return text.mid(at).startsWith(u"34;") ? at + 3 : 0;
}

qint64 storedBytes(QStringView html)
{
    qint64 bytes = 0;
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = html.at(i).unicode();
        bytes += utf8Bytes(unit);
        if (unit == u'"') {
            bytes += 5; // "&quot;"
        } else if (unit == u'&') {
            const QStringView rest = html.mid(i);
            if (rest.startsWith(u"&quot;"))
                bytes -= 1; // "&#34;"
            else if (quoteReferenceAt(rest) > 0)
                bytes += 1; // one zero more
        }
    }
    return bytes;
}

Pieces split(QStringView html, qint64 maxBytes, int maxPages, qint64 maxScriptChanges, qint64 limitBytes)
{
    return Splitter(html, maxBytes, maxPages, maxScriptChanges, limitBytes).run();
}

Pieces spread(QStringView html)
{
    return split(html, kSpreadPageBytes, -1, kMaxScriptChanges, kMaxPageBytes);
}

QString beginning(QStringView html, qint64 maxBytes, const StandIn &standIn)
{
    // Twice what a page holds is more than its first page takes. What shows
    // nothing but shapes what shows (style sheets) comes on top of the
    // bytes that show, as far as the whole stays within what a page may hold.
    const QString shown =
        standInLargeParts(html, maxBytes / 2, qsizetype(2 * maxBytes), standIn, kMaxPageBytes - maxBytes);
    Splitter first(shown, maxBytes, 1, kMaxScriptChanges, -1);
    first.countShownOnly();
    return first.run().pages.value(0);
}

QString partName(QStringView html, const LargePart &part)
{
    const QStringView text = html.mid(part.begin, part.length);
    if (text.startsWith(u"<!--"))
        return QCoreApplication::translate("PageSpread", "a comment");
    qsizetype end = 1;
    while (end < text.size() && end <= kMaxNameLength && !isSpace(text.at(end)) && text.at(end) != u'>'
           && text.at(end) != u'/')
        ++end;
    const QString name = text.size() > 1 && isAsciiLetter(text.at(1)) && text.startsWith(u'<')
                             ? text.mid(1, end - 1).toString().toLower()
                             : QString();
    if (name == QLatin1String("img") || name == QLatin1String("svg") || name == QLatin1String("image")
        || name == QLatin1String("picture"))
        return QCoreApplication::translate("PageSpread", "a picture (<%1>)").arg(name);
    if (name == QLatin1String("script"))
        return QCoreApplication::translate("PageSpread", "a script");
    if (name == QLatin1String("style"))
        return QCoreApplication::translate("PageSpread", "a style sheet");
    if (!name.isEmpty())
        return QCoreApplication::translate("PageSpread", "a tag (<%1>)").arg(name);
    return QCoreApplication::translate("PageSpread", "a part of its markup");
}

} // namespace PageSpread
