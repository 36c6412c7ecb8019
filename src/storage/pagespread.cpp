#include "storage/pagespread.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace PageSpread {
namespace {

// Bytes of UTF-8 per code unit: a surrogate takes two (its pair four).
inline int utf8Bytes(char16_t unit)
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : (unit >= 0xD800 && unit <= 0xDFFF) ? 2 : 3;
}

inline bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

inline bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

inline char16_t lowered(char16_t u)
{
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

bool sameName(QStringView name, QStringView other)
{
    if (name.size() != other.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (lowered(name.at(i).unicode()) != lowered(other.at(i).unicode()))
            return false;
    }
    return true;
}

// Element names as numbers (up to 12 letters and digits, case ignored; 0
// for any other name), so that a tag is told apart by one look-up.
constexpr quint64 keyOf(const char *name)
{
    quint64 key = 0;
    for (; *name; ++name)
        key = key * 37 + quint64(*name >= 'a' ? *name - 'a' + 1 : *name - '0' + 27);
    return key;
}

quint64 keyOf(QStringView name)
{
    if (name.isEmpty() || name.size() > 12)
        return 0;
    quint64 key = 0;
    for (const QChar c : name) {
        const char16_t u = lowered(c.unicode());
        if (u >= u'a' && u <= u'z')
            key = key * 37 + (u - u'a' + 1);
        else if (u >= u'0' && u <= u'9')
            key = key * 37 + (u - u'0' + 27);
        else
            return 0;
    }
    return key;
}

// What the parser makes of an element, as far as a spread needs it.
enum ElementFlag : quint32 {
    Void = 1,         // has no end tag
    RawText = 2,      // its text is not markup: start tag, text and end tag are one part
    ClosesP = 4,      // its start tag ends an open paragraph
    Boundary = 8,     // ends the paragraph under way for the layout (see endsParagraph())
    InHead = 16,      // belongs in the head: it does not end it
    Heading = 32,     // h1 to h6
    Special = 64,     // an end tag of another name does not close what it holds
    Formatting = 128, // an end tag of its name that crosses a block moves it (see adopt())
    Scope = 256,      // the search of an end tag or a start tag for an open element stops at it
    ShowsEmpty = 512, // shows something without content (a video, a button)
};
quint32 flagsOf(quint64 key)
{
    static const QHash<quint64, quint32> table = [] {
        const struct
        {
            const char *name;
            quint32 flags;
        } known[] = {
            {"area", Void},
            {"base", Void | InHead},
            {"br", Void},
            {"col", Void},
            {"embed", Void},
            {"hr", Void | ClosesP},
            {"img", Void},
            {"image", Void},
            {"input", Void},
            {"link", Void | InHead},
            {"meta", Void | InHead},
            {"param", Void},
            {"source", Void},
            {"track", Void},
            {"wbr", Void},
            {"keygen", Void},
            {"basefont", Void | InHead},
            {"bgsound", Void | InHead},
            {"frame", Void},
            {"script", RawText | InHead},
            {"style", RawText | InHead},
            {"textarea", RawText},
            {"title", RawText | InHead},
            {"xmp", RawText | ClosesP},
            {"iframe", RawText},
            {"noembed", RawText},
            {"noframes", RawText | InHead},
            {"noscript", InHead | Special},
            {"template", InHead | Boundary | Special | Scope},
            {"head", InHead | Special},
            {"address", ClosesP | Special},
            {"article", ClosesP | Special},
            {"aside", ClosesP | Special},
            {"blockquote", ClosesP | Special},
            {"center", ClosesP | Special},
            {"details", ClosesP | Special},
            {"dialog", ClosesP},
            {"dir", ClosesP | Special},
            {"div", ClosesP | Special},
            {"dl", ClosesP | Special},
            {"fieldset", ClosesP | Special},
            {"figcaption", ClosesP | Special},
            {"figure", ClosesP | Special},
            {"footer", ClosesP | Special},
            {"form", ClosesP | Special},
            {"header", ClosesP | Special},
            {"hgroup", ClosesP | Special},
            {"main", ClosesP | Special},
            {"menu", ClosesP | Special},
            {"nav", ClosesP | Special},
            {"ol", ClosesP | Special},
            {"p", ClosesP | Special},
            {"pre", ClosesP | Special},
            {"section", ClosesP | Special},
            {"summary", ClosesP | Special},
            {"table", ClosesP | Boundary | Special | Scope},
            {"ul", ClosesP | Special},
            {"li", ClosesP | Special},
            {"dd", ClosesP | Special},
            {"dt", ClosesP | Special},
            {"listing", ClosesP | Special},
            {"search", ClosesP | Special},
            {"plaintext", ClosesP | Special},
            {"h1", ClosesP | Heading | Special},
            {"h2", ClosesP | Heading | Special},
            {"h3", ClosesP | Heading | Special},
            {"h4", ClosesP | Heading | Special},
            {"h5", ClosesP | Heading | Special},
            {"h6", ClosesP | Heading | Special},
            {"applet", Boundary | Special | Scope},
            {"caption", Boundary | Special | Scope},
            {"html", Boundary | Special | Scope},
            {"td", Boundary | Special | Scope},
            {"th", Boundary | Special | Scope},
            {"marquee", Boundary | Special | Scope},
            {"object", Boundary | Special | Scope},
            {"button", Boundary | Special | ShowsEmpty},
            {"svg", Boundary},
            {"math", Boundary},
            {"body", Special},
            {"frameset", Special},
            {"colgroup", Special},
            {"tbody", Special},
            {"thead", Special},
            {"tfoot", Special},
            {"tr", Special},
            {"select", Special | ShowsEmpty},
            {"video", ShowsEmpty},
            {"canvas", ShowsEmpty},
            {"meter", ShowsEmpty},
            {"progress", ShowsEmpty},
            {"a", Formatting},
            {"b", Formatting},
            {"big", Formatting},
            {"code", Formatting},
            {"em", Formatting},
            {"font", Formatting},
            {"i", Formatting},
            {"nobr", Formatting},
            {"s", Formatting},
            {"small", Formatting},
            {"strike", Formatting},
            {"strong", Formatting},
            {"tt", Formatting},
            {"u", Formatting},
        };
        QHash<quint64, quint32> flags;
        for (const auto &element : known)
            flags.insert(keyOf(element.name), element.flags);
        return flags;
    }();
    return key ? table.value(key) : 0;
}

constexpr quint64 kP = keyOf("p"), kLi = keyOf("li"), kUl = keyOf("ul"), kOl = keyOf("ol"), kDd = keyOf("dd"),
                  kDt = keyOf("dt"), kDl = keyOf("dl"), kTr = keyOf("tr"), kTd = keyOf("td"), kTh = keyOf("th"),
                  kTbody = keyOf("tbody"), kThead = keyOf("thead"), kTfoot = keyOf("tfoot"), kTable = keyOf("table"),
                  kOption = keyOf("option"), kHead = keyOf("head"), kHtml = keyOf("html"), kSvg = keyOf("svg"),
                  kMath = keyOf("math"), kPlaintext = keyOf("plaintext"), kHr = keyOf("hr"), kBody = keyOf("body"),
                  kBr = keyOf("br"), kCaption = keyOf("caption"), kColgroup = keyOf("colgroup"),
                  kSelect = keyOf("select"), kOptgroup = keyOf("optgroup"), kForm = keyOf("form"),
                  kButton = keyOf("button"), kA = keyOf("a"), kNobr = keyOf("nobr"), kRuby = keyOf("ruby"),
                  kRb = keyOf("rb"), kRp = keyOf("rp"), kRt = keyOf("rt"), kRtc = keyOf("rtc"),
                  kAddress = keyOf("address"), kDiv = keyOf("div"), kAudio = keyOf("audio"),
                  kTemplate = keyOf("template"), kTextarea = keyOf("textarea"), kInput = keyOf("input"),
                  kKeygen = keyOf("keygen"), kApplet = keyOf("applet"), kMarquee = keyOf("marquee"),
                  kObject = keyOf("object"), kScript = keyOf("script");

// Elements nested deeper than this are not followed: the browser's parser
// keeps its tree no deeper either.
constexpr int kMaxDepth = 512;
// Longer names are no element a page holds: such a tag is one part.
constexpr qsizetype kMaxNameLength = 64;
// A start tag longer than this is opened again by its bare name.
constexpr qsizetype kMaxReopenedTag = 4096;
// The most open elements that end tags closing a formatting element across
// a block or a form (see adopt(), removeFromStack()) may move on one page;
// past it such an end tag closes what it crosses, so that markup made to
// move them endlessly costs no more than other markup.
constexpr qsizetype kMaxMovedPerPage = 256 * 1024;

// What the page display shapes a character with, as far as a change of it
// costs: 0 for characters of any script (blanks, digits, punctuation, marks),
// kEmoji for pictographs (drawn from a font of their own), else the script.
constexpr int kEmoji = -1;
int scriptClassOf(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ? int(QChar::Script_Latin) : 0;
    if ((c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF))
        return kEmoji;
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown
               ? 0
               : int(script);
}

// What a change from one class of characters to another costs the layout
// of a paragraph (see kMaxScriptChanges).
inline int changeWeight(int from, int to)
{
    if (to == 0 || from == 0 || from == to)
        return 0;
    return from == kEmoji || to == kEmoji ? kEmojiChangeWeight : 1;
}

// The character at i (a surrogate pair as one).
inline char32_t codePointAt(QStringView s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    return c.unicode();
}

// Whether the HTML holds more changes of script than maxChanges in all:
// only then may one paragraph of it hold that many.
bool holdsManyScriptChanges(QStringView html, qint64 maxChanges)
{
    qint64 changes = 0;
    int last = 0;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const char16_t unit = html.at(i).unicode();
        if (unit < 0x80 && !((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')))
            continue;
        const char32_t c = codePointAt(html, i);
        if (c > 0xFFFF)
            ++i;
        const int now = scriptClassOf(c);
        changes += changeWeight(last, now);
        if (now != 0)
            last = now;
        if (changes > maxChanges)
            return true;
    }
    return false;
}

// Start tags that leave svg and math: HTML that a page holds after one left
// open is HTML, not a drawing's markup.
bool breaksOutOfForeign(quint64 key)
{
    static const QSet<quint64> names = [] {
        QSet<quint64> keys;
        for (const char *name :
             {"b",     "big",   "blockquote", "body",   "br",   "center", "code",  "dd", "div",  "dl",   "dt",
              "em",    "embed", "h1",         "h2",     "h3",   "h4",     "h5",    "h6", "head", "hr",   "i",
              "img",   "li",    "listing",    "menu",   "meta", "nobr",   "ol",    "p",  "pre",  "ruby", "s",
              "small", "span",  "strong",     "strike", "sub",  "sup",    "table", "tt", "u",    "ul",   "var"})
            keys.insert(keyOf(name));
        return keys;
    }();
    return key && names.contains(key);
}

// Elements that end by themselves where an element around them ends.
bool endsByItself(quint64 key)
{
    return key == kP || key == kLi || key == kDd || key == kDt || key == kOption || key == kOptgroup || key == kRb
           || key == kRp || key == kRt || key == kRtc;
}

bool isTableMarkup(quint64 key)
{
    return key == kTr || key == kTbody || key == kThead || key == kTfoot || key == kTd || key == kTh || key == kCaption
           || key == kColgroup;
}

class Splitter
{
public:
    Splitter(QStringView html, qint64 maxBytes, int maxPages, qint64 maxScriptChanges, qint64 limitBytes)
        : m_s(html)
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
    // The HTML from its start until what it shows holds at least `enough`
    // code units, each part larger than `largerThan` as stored replaced, and
    // what shows nothing left out or kept within `hiddenBudget` bytes (see
    // beginning()).
    QString standInLargeParts(qint64 largerThan, qsizetype enough, const StandIn &standIn, qint64 hiddenBudget);

private:
    enum class Kind { Text, Start, End, Part };

    struct Token
    {
        Kind kind = Kind::Text;
        qsizetype begin = 0;
        qsizetype end = 0;
        qsizetype nameBegin = 0;
        qsizetype nameEnd = 0;
        quint64 key = 0;   // keyOf() its name
        quint32 flags = 0; // flagsOf() its name
        bool selfClosing = false;
        bool content = false; // what makes a page worth its own: text, an element (not a comment, an end tag)
        bool doctype = false; // <!DOCTYPE ...>
        QStringView name(QStringView s) const { return s.mid(nameBegin, nameEnd - nameBegin); }
    };

    // An open element; nodes never change once made, so that a stack kept
    // for a cut stays as it was.
    struct Node
    {
        int parent = -1;
        int depth = 1;
        qsizetype tagBegin = 0, tagEnd = 0;
        qsizetype nameBegin = 0, nameEnd = 0;
        quint64 key = 0;
        quint32 flags = 0;
        qsizetype afterBegin = 0, afterEnd = 0; // the head an html element holds, opened again with it
        qint64 openBytes = 0;                   // to open it and every element around it again
        qint64 closeBytes = 0;                  // to close it and every element around it
        bool foreign = false;                   // inside svg or math, where "/>" closes an element
        bool integration = false;               // of svg or math, holds HTML (foreignObject, mtext)
        // Whether a paragraph is open within reach of a start tag that
        // ends it (see inScope()), and whether a form is open: known at
        // once, however deep the page's markup.
        bool paragraphInScope = false;
        bool formattingInScope = false; // any formatting element, for an end tag of one
        bool inForm = false;
    };
    // Sets what a node knows of the elements around it (paragraphInScope,
    // formattingInScope, inForm) from its parent.
    void inherit(Node &node) const;

    // A place where a page may end.
    struct Cut
    {
        int piece = -1; // the page it belongs to (valid while it is the page being made)
        qsizetype at = 0;
        int top = -1;
        qint64 used = 0;    // the page's bytes up to it, its end tags not counted
        bool shows = false; // whether the page up to it shows something of the HTML (see m_shows)
    };

    // Where a page starts, as it started: what a page made again needs.
    struct PageStart
    {
        qsizetype at = 0;
        std::vector<Node> nodes; // the open elements, as startPage() kept them
        qint64 used = 0;
        bool bare = false;
    };

    // A text's bytes as stored, and the changes of script in it.
    struct TextWeight
    {
        qint64 bytes = 0;
        qint64 changes = 0; // weighted (changeWeight()), from the class before it on
        int lastClass = 0;  // of its last character of a script; that before it without one
    };

    Token next(qsizetype at, int top) const;
    qsizetype tagEnd(qsizetype from, bool *selfClosing) const;
    qsizetype markupEnd(qsizetype from, QStringView until) const;
    qsizetype rawTextEnd(qsizetype from, QStringView name) const;
    qsizetype textEnd(qsizetype from) const;
    bool startsMarkup(qsizetype at) const;

    int apply(const Token &token, int top);
    int applyStart(const Token &token, int top);
    int push(const Token &token, int top, bool foreign);
    // A copy of the node, opened on `top` (its own bytes as they were).
    int pushCopy(int node, int top);
    int popThrough(int node, qsizetype end);
    // The stack without the node, the elements above it kept in their order
    // (within kMaxMovedPerPage; past it, closed with it).
    int removeFromStack(int node, int top, qsizetype end);
    // The stack after an end tag of a formatting element that crosses a
    // block: the element is closed where it stands and opened again inside
    // each block it crossed, as the browser's parser moves it.
    int adopt(int formatting, int top, qsizetype end);
    // Whether the HTML holds, on this side of the open elements, text that
    // is no markup of svg or math (see foreign()).
    bool foreign(int top) const
    {
        return top >= 0 && m_nodes[size_t(top)].foreign && !m_nodes[size_t(top)].integration;
    }
    enum class ScopeKind { Default, Button, ListItem, Table };
    // The nearest open element that `matches`, searched from the top as far
    // as the scope reaches; -1 when there is none within it.
    template<typename Matches>
    int inScope(int top, ScopeKind kind, Matches matches) const;
    // The open element an end tag closes, as the browser's parser finds it;
    // -1 when it closes none (the parser drops it).
    int closedBy(const Token &token, int top) const;
    // The open table, row, section, cell or caption that the table markup
    // of a start tag deals with, or -1 outside a table.
    int tableContext(int top) const;
    bool hasAttribute(const Token &token, QStringView name) const;
    // Whether the token, taken onto the page, shows something there (see m_shows).
    bool shows(const Token &token, int top) const;
    QStringView nodeName(int node) const
    {
        const Node &n = m_nodes[size_t(node)];
        return m_s.mid(n.nameBegin, n.nameEnd - n.nameBegin);
    }
    qint64 openBytes(int top) const { return top < 0 ? 0 : m_nodes[size_t(top)].openBytes; }
    qint64 closeBytes(int top) const;
    // What closes the elements of `top` on the page under way: on a bare
    // page, only those opened on it (it opened none before them).
    qint64 pageCloseBytes(int top) const;
    // The doctype as a page starting at `at` opens it again (with its line end).
    qint64 doctypeBytes(qsizetype at) const;
    int depth(int top) const { return top < 0 ? 0 : m_nodes[size_t(top)].depth; }
    bool reopensAsWritten(int node) const;
    QString reopenText(int node) const;
    qint64 reopenBytes(int node) const;
    QString closeText(int node) const;

    void note(int score, qsizetype at, int top, qint64 used, bool shows);
    void noteTextCuts(const Token &text, int top, qint64 used);
    const Cut *halfFull() const;
    const Cut *choose() const;
    TextWeight weightOf(const Token &text) const;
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
    qint64 m_max;
    qint64 m_limit; // the most a page holding one part that nothing divides may hold
    int m_maxPages;
    qint64 m_maxChanges;
    std::vector<Node> m_nodes;
    std::vector<Cut> m_cuts;         // by score: the latest cut of each
    std::vector<PageStart> m_starts; // of each page made or under way
    Pieces m_out;
    qsizetype m_doctypeBegin = -1, m_doctypeEnd = -1;
    bool m_elementSeen = false;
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
    qsizetype m_moved = 0; // elements adopt() moved on the page under way (see kMaxMovedPerPage)
    bool m_shownOnly = false;
};

bool Splitter::startsMarkup(qsizetype at) const
{
    if (at + 1 >= m_s.size())
        return false;
    const QChar c = m_s.at(at + 1);
    return isAsciiLetter(c) || c == u'/' || c == u'!' || c == u'?';
}

qsizetype Splitter::textEnd(qsizetype from) const
{
    qsizetype at = from;
    while (true) {
        at = m_s.indexOf(u'<', at);
        if (at < 0)
            return m_s.size();
        if (startsMarkup(at))
            return at;
        ++at;
    }
}

// After a tag's name: its attributes, a value in quotes may hold ">".
qsizetype Splitter::tagEnd(qsizetype from, bool *selfClosing) const
{
    const qsizetype n = m_s.size();
    qsizetype i = from;
    bool slash = false;
    while (i < n) {
        const QChar c = m_s.at(i);
        if (c == u'>') {
            *selfClosing = slash;
            return i + 1;
        }
        if (isSpace(c) || c == u'/') {
            slash = c == u'/';
            ++i;
            continue;
        }
        slash = false;
        ++i; // the name's first character may be any
        while (i < n && !isSpace(m_s.at(i)) && m_s.at(i) != u'/' && m_s.at(i) != u'>' && m_s.at(i) != u'=')
            ++i;
        qsizetype j = i;
        while (j < n && isSpace(m_s.at(j)))
            ++j;
        if (j < n && m_s.at(j) == u'=') {
            ++j;
            while (j < n && isSpace(m_s.at(j)))
                ++j;
            if (j < n && (m_s.at(j) == u'"' || m_s.at(j) == u'\'')) {
                const qsizetype close = m_s.indexOf(m_s.at(j), j + 1);
                if (close < 0)
                    return n;
                j = close + 1;
            } else {
                while (j < n && !isSpace(m_s.at(j)) && m_s.at(j) != u'>')
                    ++j;
            }
        }
        i = j;
    }
    *selfClosing = false;
    return n;
}

qsizetype Splitter::markupEnd(qsizetype from, QStringView until) const
{
    const qsizetype at = m_s.indexOf(until, from);
    return at < 0 ? m_s.size() : at + until.size();
}

// The end of an element whose text is not markup: after "</name" and its ">".
qsizetype Splitter::rawTextEnd(qsizetype from, QStringView name) const
{
    qsizetype at = from;
    while (true) {
        at = m_s.indexOf(u"</", at);
        if (at < 0)
            return m_s.size();
        const qsizetype after = at + 2 + name.size();
        if (sameName(m_s.mid(at + 2, name.size()), name)
            && (after >= m_s.size() || isSpace(m_s.at(after)) || m_s.at(after) == u'/' || m_s.at(after) == u'>')) {
            bool ignored = false;
            return tagEnd(after, &ignored);
        }
        at += 2;
    }
}

Splitter::Token Splitter::next(qsizetype at, int top) const
{
    Token t;
    t.begin = at;
    const qsizetype n = m_s.size();
    if (m_s.at(at) != u'<' || !startsMarkup(at)) {
        t.kind = Kind::Text;
        t.end = textEnd(at + 1);
        for (qsizetype i = at; i < t.end && !t.content; ++i)
            t.content = !isSpace(m_s.at(i));
        return t;
    }
    const QChar second = m_s.at(at + 1);
    const bool foreign = this->foreign(top);
    if (second == u'!') {
        t.kind = Kind::Part;
        const QStringView rest = m_s.mid(at);
        if (rest.startsWith(u"<!--")) {
            if (rest.startsWith(u"<!-->"))
                t.end = at + 5;
            else if (rest.startsWith(u"<!--->"))
                t.end = at + 6;
            else
                t.end = markupEnd(at + 4, u"-->");
        } else if (foreign && rest.startsWith(u"<![CDATA[")) {
            t.end = markupEnd(at + 9, u"]]>");
            t.content = true;
        } else {
            t.end = markupEnd(at + 2, u">");
            t.doctype = sameName(m_s.mid(at + 2, 7), u"doctype");
        }
        return t;
    }
    if (second == u'?') {
        t.kind = Kind::Part;
        t.end = markupEnd(at + 2, u">");
        return t;
    }
    const bool end = second == u'/';
    const qsizetype nameStart = at + (end ? 2 : 1);
    if (end && (nameStart >= n || !isAsciiLetter(m_s.at(nameStart)))) {
        t.kind = Kind::Part; // "</>" or a comment the parser makes of it
        t.end = nameStart < n && m_s.at(nameStart) == u'>' ? nameStart + 1 : markupEnd(nameStart, u">");
        return t;
    }
    qsizetype nameEnd = nameStart;
    while (nameEnd < n && !isSpace(m_s.at(nameEnd)) && m_s.at(nameEnd) != u'/' && m_s.at(nameEnd) != u'>')
        ++nameEnd;
    t.nameBegin = nameStart;
    t.nameEnd = nameEnd;
    t.key = keyOf(t.name(m_s));
    t.flags = flagsOf(t.key);
    t.end = tagEnd(nameEnd, &t.selfClosing);
    if (end) {
        t.kind = Kind::End;
        return t;
    }
    t.kind = Kind::Start;
    t.content = true;
    const QStringView name = t.name(m_s);
    if (!foreign && t.key == kPlaintext) {
        t.kind = Kind::Part; // everything after it is its text
        t.end = n;
    } else if (!foreign && (t.flags & RawText) && t.end < n) {
        t.kind = Kind::Part;
        t.end = rawTextEnd(t.end, name);
    }
    return t;
}

template<typename Matches>
int Splitter::inScope(int top, ScopeKind kind, Matches matches) const
{
    for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent) {
        const Node &open = m_nodes[size_t(node)];
        if (matches(open))
            return node;
        if (kind == ScopeKind::Table) {
            if (!open.foreign && (open.key == kHtml || open.key == kTable || open.key == kTemplate))
                return -1;
            continue;
        }
        if ((open.flags & Scope)
            || (!open.foreign
                && ((kind == ScopeKind::Button && open.key == kButton)
                    || (kind == ScopeKind::ListItem && (open.key == kOl || open.key == kUl)))))
            return -1;
    }
    return -1;
}

int Splitter::closedBy(const Token &token, int top) const
{
    const QStringView name = token.name(m_s);
    const quint64 key = token.key;
    const auto named = [&](const Node &open) {
        return key ? open.key == key : sameName(m_s.mid(open.nameBegin, open.nameEnd - open.nameBegin), name);
    };
    const auto htmlNamed = [&](const Node &open) { return !open.foreign && named(open); };
    // Inside svg or math: the nearest of their elements of that name; past
    // them (or for a paragraph or a line break), HTML's rules.
    if (key != kP && key != kBr) {
        for (int node = top; node >= 0 && m_nodes[size_t(node)].foreign; node = m_nodes[size_t(node)].parent) {
            if (named(m_nodes[size_t(node)]))
                return node;
        }
    }
    const quint32 flags = token.flags;
    if (key == kBr)
        return -1; // a line break, however written
    if (key == kP) // none: an empty paragraph, closed at once
        return top >= 0 && m_nodes[size_t(top)].paragraphInScope ? inScope(top, ScopeKind::Button, htmlNamed) : -1;
    if (key == kBody || key == kHtml || key == kHead) {
        // What follows them is taken as it comes: the page closes them where
        // it says so.
        for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent) {
            if (htmlNamed(m_nodes[size_t(node)]))
                return node;
        }
        return -1;
    }
    if (flags & Heading) // any heading's end tag closes the heading open
        return inScope(top, ScopeKind::Default,
                       [](const Node &open) { return !open.foreign && (open.flags & Heading); });
    if (key == kLi)
        return inScope(top, ScopeKind::ListItem, htmlNamed);
    if (isTableMarkup(key) || key == kTable)
        return inScope(top, ScopeKind::Table, htmlNamed);
    if ((flags & Formatting) && !(top >= 0 && m_nodes[size_t(top)].formattingInScope))
        return -1;
    if ((flags & (Formatting | ClosesP)) || key == kButton || key == kApplet || key == kMarquee || key == kObject
        || key == kTemplate)
        return inScope(top, ScopeKind::Default, htmlNamed);
    // Any other: the nearest element of its name, unless a block (or
    // another element that holds its own) is open inside it.
    for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent) {
        const Node &open = m_nodes[size_t(node)];
        if (htmlNamed(open))
            return node;
        if (open.flags & Special)
            return -1;
    }
    return -1;
}

int Splitter::tableContext(int top) const
{
    for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent) {
        const Node &open = m_nodes[size_t(node)];
        if (open.foreign)
            continue;
        if (open.key == kTable || isTableMarkup(open.key))
            return node;
        if (open.key == kHtml || open.key == kTemplate)
            return -1;
    }
    return -1;
}

bool Splitter::hasAttribute(const Token &token, QStringView name) const
{
    qsizetype i = token.nameEnd;
    const qsizetype end = token.end;
    while (i < end) {
        while (i < end && (isSpace(m_s.at(i)) || m_s.at(i) == u'/'))
            ++i;
        if (i >= end || m_s.at(i) == u'>')
            return false;
        const qsizetype nameBegin = i++;
        while (i < end && !isSpace(m_s.at(i)) && m_s.at(i) != u'/' && m_s.at(i) != u'>' && m_s.at(i) != u'=')
            ++i;
        if (sameName(m_s.mid(nameBegin, i - nameBegin), name))
            return true;
        while (i < end && isSpace(m_s.at(i)))
            ++i;
        if (i < end && m_s.at(i) == u'=') {
            ++i;
            while (i < end && isSpace(m_s.at(i)))
                ++i;
            if (i < end && (m_s.at(i) == u'"' || m_s.at(i) == u'\'')) {
                const qsizetype close = m_s.indexOf(m_s.at(i), i + 1);
                i = close < 0 || close >= end ? end : close + 1;
            } else {
                while (i < end && !isSpace(m_s.at(i)) && m_s.at(i) != u'>')
                    ++i;
            }
        }
    }
    return false;
}

bool Splitter::shows(const Token &token, int top) const
{
    switch (token.kind) {
    case Kind::Text:
        return token.content;
    case Kind::Part: // a script, a style sheet or a title (of the head) shows nothing
        return token.content && !(token.flags & InHead);
    case Kind::Start:
        if (foreign(top) && !breaksOutOfForeign(token.key))
            return token.selfClosing;
        // A picture, a line break, a field; a video or a button however empty.
        return ((token.flags & Void) && !(token.flags & InHead)) || (token.flags & ShowsEmpty)
               || (token.key == kAudio && hasAttribute(token, u"controls"));
    case Kind::End: {
        if (token.key == kBr)
            return true; // the parser makes a line break of it
        const int node = closedBy(token, top);
        if (node < 0)
            return false;
        const Node &closed = m_nodes[size_t(node)];
        return closed.tagBegin >= m_pageStart && closed.key != kHtml && closed.key != kHead && closed.key != kBody;
    }
    }
    return false;
}

// A start tag is opened again as written, a long one by its bare name.
bool Splitter::reopensAsWritten(int node) const
{
    const Node &n = m_nodes[size_t(node)];
    return n.tagEnd - n.tagBegin <= kMaxReopenedTag && m_s.at(n.tagEnd - 1) == u'>';
}

QString Splitter::reopenText(int node) const
{
    const Node &n = m_nodes[size_t(node)];
    QString text;
    if (reopensAsWritten(node)) {
        text += m_s.mid(n.tagBegin, n.tagEnd - n.tagBegin);
    } else {
        text += QLatin1Char('<');
        text += m_s.mid(n.nameBegin, n.nameEnd - n.nameBegin);
        text += QLatin1Char('>');
    }
    text += m_s.mid(n.afterBegin, n.afterEnd - n.afterBegin);
    return text;
}

qint64 Splitter::reopenBytes(int node) const
{
    const Node &n = m_nodes[size_t(node)];
    const qint64 tag = reopensAsWritten(node) ? storedBytes(m_s.mid(n.tagBegin, n.tagEnd - n.tagBegin))
                                              : storedBytes(m_s.mid(n.nameBegin, n.nameEnd - n.nameBegin)) + 2;
    return tag + storedBytes(m_s.mid(n.afterBegin, n.afterEnd - n.afterBegin));
}

QString Splitter::closeText(int node) const
{
    QString name = nodeName(node).toString();
    for (QChar &c : name)
        c = QChar(lowered(c.unicode()));
    return QLatin1String("</") + name + QLatin1Char('>');
}

qint64 Splitter::closeBytes(int top) const
{
    return top < 0 ? 0 : m_nodes[size_t(top)].closeBytes;
}

int Splitter::push(const Token &token, int top, bool foreign)
{
    Node node;
    node.parent = top;
    node.depth = depth(top) + 1;
    node.tagBegin = token.begin;
    node.tagEnd = token.end;
    node.nameBegin = token.nameBegin;
    node.nameEnd = token.nameEnd;
    node.key = token.key;
    node.flags = token.flags;
    node.foreign = foreign;
    if (foreign && token.key != kSvg && token.key != kMath) {
        // Where a drawing or a formula holds HTML (either's names taken
        // alike); its other elements mean nothing to HTML's rules.
        const QStringView name = token.name(m_s);
        node.integration = sameName(name, u"foreignObject") || sameName(name, u"desc") || sameName(name, u"title")
                           || sameName(name, u"mi") || sameName(name, u"mo") || sameName(name, u"mn")
                           || sameName(name, u"ms") || sameName(name, u"mtext");
        node.flags = node.integration || sameName(name, u"annotation-xml") ? Special | Scope : 0;
    }
    inherit(node);
    m_nodes.push_back(node);
    const int index = int(m_nodes.size() - 1);
    m_nodes.back().openBytes = openBytes(top) + reopenBytes(index);
    // An end tag names its element in lower case; a name holds nothing the stored page escapes.
    qint64 close = 3;
    for (const QChar c : token.name(m_s))
        close += utf8Bytes(lowered(c.unicode()));
    m_nodes.back().closeBytes = closeBytes(top) + close;
    return index;
}

void Splitter::inherit(Node &node) const
{
    const bool ofHtml = !node.foreign;
    const Node *parent = node.parent >= 0 ? &m_nodes[size_t(node.parent)] : nullptr;
    const bool boundary = (node.flags & Scope) || (ofHtml && node.key == kButton);
    node.paragraphInScope = (ofHtml && node.key == kP) || (!boundary && parent && parent->paragraphInScope);
    node.formattingInScope =
        (ofHtml && (node.flags & Formatting)) || (!(node.flags & Scope) && parent && parent->formattingInScope);
    node.inForm = (ofHtml && node.key == kForm) || (parent && parent->inForm);
}

int Splitter::pushCopy(int node, int top)
{
    Node copy = m_nodes[size_t(node)];
    const qint64 open = copy.openBytes - openBytes(copy.parent);
    const qint64 close = copy.closeBytes - closeBytes(copy.parent);
    copy.parent = top;
    copy.depth = depth(top) + 1;
    copy.openBytes = openBytes(top) + open;
    copy.closeBytes = closeBytes(top) + close;
    inherit(copy);
    m_nodes.push_back(copy);
    ++m_moved;
    return int(m_nodes.size() - 1);
}

int Splitter::removeFromStack(int node, int top, qsizetype end)
{
    std::vector<int> above;
    for (int open = top; open != node; open = m_nodes[size_t(open)].parent)
        above.push_back(open);
    if (m_moved + qsizetype(above.size()) > kMaxMovedPerPage)
        return popThrough(node, end);
    int base = m_nodes[size_t(node)].parent;
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        base = pushCopy(*it, base);
    return base;
}

// The browser's parser closes the formatting element where it stands and
// opens it again inside each block it crossed, up to eight of them (for
// "<b>1<p>2</b>3", the 2 stays bold inside the paragraph and the 3 does
// not); the formatting elements between it and a block, up to three, go on
// inside that block, the other elements there end. Once no block is left
// above it, it closes with what it holds.
int Splitter::adopt(int formatting, int top, qsizetype end)
{
    std::vector<int> above; // from the element up
    for (int open = top; open != formatting; open = m_nodes[size_t(open)].parent)
        above.push_back(open);
    std::reverse(above.begin(), above.end());
    const auto isBlock = [this](int node) { return (m_nodes[size_t(node)].flags & Special) != 0; };
    if (std::none_of(above.begin(), above.end(), isBlock) || m_moved + qsizetype(above.size()) > kMaxMovedPerPage)
        return popThrough(formatting, end);
    int base = m_nodes[size_t(formatting)].parent;
    size_t from = 0;
    for (int round = 0; round < 8; ++round) {
        size_t block = from;
        while (block < above.size() && !isBlock(above[block]))
            ++block;
        if (block == above.size())
            return base;
        std::vector<int> kept;
        for (size_t i = block; i-- > from;) {
            const Node &open = m_nodes[size_t(above[i])];
            if (block - i <= 3 && !open.foreign && (open.flags & Formatting))
                kept.push_back(above[i]);
        }
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            base = pushCopy(*it, base);
        base = pushCopy(above[block], base);
        from = block + 1;
    }
    base = pushCopy(formatting, base);
    for (size_t i = from; i < above.size(); ++i)
        base = pushCopy(above[i], base);
    return base;
}

// Closes the node and every element inside it; a head that closes is kept
// with the element around it (up to `end`), to be opened again with it.
int Splitter::popThrough(int node, qsizetype end)
{
    const int parent = m_nodes[size_t(node)].parent;
    if (parent < 0 || m_nodes[size_t(node)].key != kHead)
        return parent;
    Node copy = m_nodes[size_t(parent)];
    copy.afterBegin = m_nodes[size_t(node)].tagBegin;
    copy.afterEnd = end;
    m_nodes.push_back(copy);
    const int index = int(m_nodes.size() - 1);
    m_nodes.back().openBytes = openBytes(copy.parent) + reopenBytes(index);
    return index;
}

// The open elements after the token, as the browser's parser keeps them
// (the end tags it implies included, as far as a page ever needs them).
int Splitter::apply(const Token &token, int top)
{
    const auto topIs = [this](int node, quint64 key) { return node >= 0 && m_nodes[size_t(node)].key == key; };
    if (token.kind == Kind::Text || token.kind == Kind::Part) {
        // Text ends the head, as the parser ends it; so does an element
        // of the body whose text is no markup (a text area, a frame).
        const bool ofHead = token.kind == Kind::Part && (token.flags & InHead);
        if (topIs(top, kHead) && token.content && !ofHead)
            return popThrough(top, token.begin);
        return top;
    }
    if (token.kind == Kind::Start)
        return applyStart(token, top);
    if ((token.key == kBr || token.key == kP) && foreign(top)) {
        while (foreign(top))
            top = m_nodes[size_t(top)].parent;
    }
    if (token.key == kBr) // a line break: in the head, it ends the head as text does
        return topIs(top, kHead) ? popThrough(top, token.begin) : top;
    const int node = closedBy(token, top);
    if (node < 0)
        return top; // closing nothing, the parser drops it
    const Node &closed = m_nodes[size_t(node)];
    if (!closed.foreign && (closed.flags & Formatting))
        return adopt(node, top, token.end);
    if (!closed.foreign && closed.key == kForm) {
        // What ends by itself ends with the form; what else it holds stays open.
        while (top != node && endsByItself(m_nodes[size_t(top)].key) && !m_nodes[size_t(top)].foreign)
            top = m_nodes[size_t(top)].parent;
        return removeFromStack(node, top, token.end);
    }
    return popThrough(node, token.end);
}

int Splitter::applyStart(const Token &token, int top)
{
    const auto topIs = [this](int node, quint64 key) {
        return node >= 0 && m_nodes[size_t(node)].key == key && !m_nodes[size_t(node)].foreign;
    };
    const auto parentOf = [this](int node) { return m_nodes[size_t(node)].parent; };
    m_elementSeen = true;
    const quint64 key = token.key;
    if (foreign(top)) {
        if (!breaksOutOfForeign(key))
            return token.selfClosing || depth(top) >= kMaxDepth ? top : push(token, top, true);
        while (foreign(top))
            top = parentOf(top);
    }
    // The document's html and body are opened once: a second start tag only adds its attributes.
    if (key == kHtml && top >= 0)
        return top;
    if (key == kBody) {
        for (int node = top; node >= 0; node = parentOf(node)) {
            if (topIs(node, kBody))
                return top;
        }
    }
    // A head is one only at the top of the document: elsewhere the parser drops its tag.
    if (key == kHead && top >= 0 && !topIs(top, kHtml))
        return top;
    if (topIs(top, kHead) && !(token.flags & InHead))
        top = popThrough(top, token.begin);
    // A list: its options, and what ends it; the parser drops other elements there.
    int select = top;
    while (topIs(select, kOption) || topIs(select, kOptgroup))
        select = parentOf(select);
    if (topIs(select, kSelect)) {
        if (key == kSelect)
            return parentOf(select);
        if (key == kInput || key == kKeygen || key == kTextarea) {
            top = parentOf(select);
        } else if (key == kHr) {
            while (topIs(top, kOption) || topIs(top, kOptgroup))
                top = parentOf(top);
            return top; // a rule between the options, ending no paragraph around the list
        } else if (key != kOption && key != kOptgroup && key != kTemplate) {
            return top;
        }
    }
    if (key == kLi || key == kDd || key == kDt) {
        for (int node = top; node >= 0; node = parentOf(node)) {
            const Node &open = m_nodes[size_t(node)];
            const bool item = !open.foreign && (key == kLi ? open.key == kLi : (open.key == kDd || open.key == kDt));
            if (item) {
                top = parentOf(node);
                break;
            }
            if ((open.flags & Special)
                && (open.foreign || (open.key != kAddress && open.key != kDiv && open.key != kP)))
                break;
        }
    }
    if ((token.flags & ClosesP) && top >= 0 && m_nodes[size_t(top)].paragraphInScope) {
        if (const int p =
                inScope(top, ScopeKind::Button, [](const Node &open) { return !open.foreign && open.key == kP; });
            p >= 0)
            top = parentOf(p);
    }
    if ((token.flags & Heading) && top >= 0 && !m_nodes[size_t(top)].foreign
        && (m_nodes[size_t(top)].flags & Heading)) {
        top = parentOf(top);
    } else if (isTableMarkup(key) || key == kTable) {
        const int context = tableContext(top);
        if (context < 0) {
            if (key != kTable)
                return top; // outside a table the parser drops it
        } else if (key == kTable) {
            // A table inside a table (not in its cell) ends the one open.
            if (!topIs(context, kTd) && !topIs(context, kTh) && !topIs(context, kCaption)) {
                for (int node = context; node >= 0; node = parentOf(node)) {
                    if (topIs(node, kTable)) {
                        top = parentOf(node);
                        break;
                    }
                }
            }
        } else {
            // What it belongs in: a cell in a row, a row in a section, the
            // rest in the table; what is open inside that ends.
            for (int node = top; node >= 0; node = parentOf(node)) {
                const bool section = topIs(node, kTbody) || topIs(node, kThead) || topIs(node, kTfoot);
                if (topIs(node, kTable) || ((key == kTr || key == kTd || key == kTh) && section)
                    || ((key == kTd || key == kTh) && topIs(node, kTr))) {
                    top = node;
                    break;
                }
            }
        }
    } else if (key == kOption || key == kOptgroup) {
        if (topIs(top, kOption))
            top = parentOf(top);
        if (key == kOptgroup && topIs(top, kOptgroup))
            top = parentOf(top);
    } else if (key == kRb || key == kRtc || key == kRp || key == kRt) {
        if (inScope(top, ScopeKind::Default, [](const Node &open) { return !open.foreign && open.key == kRuby; })
            >= 0) {
            while (top >= 0 && !m_nodes[size_t(top)].foreign && endsByItself(m_nodes[size_t(top)].key)
                   && !((key == kRp || key == kRt) && topIs(top, kRtc)))
                top = parentOf(top);
        }
    } else if (key == kA && top >= 0 && m_nodes[size_t(top)].formattingInScope) {
        // A link inside a link ends the first.
        for (int node = top; node >= 0; node = parentOf(node)) {
            const Node &open = m_nodes[size_t(node)];
            if (topIs(node, kA)) {
                top = adopt(node, top, token.begin);
                break;
            }
            if (!open.foreign
                && (open.key == kTd || open.key == kTh || open.key == kCaption || open.key == kApplet
                    || open.key == kMarquee || open.key == kObject || open.key == kTemplate))
                break;
        }
    } else if (key == kNobr || key == kButton) {
        const int open =
            inScope(top, ScopeKind::Default, [key](const Node &node) { return !node.foreign && node.key == key; });
        if (open >= 0)
            top = key == kNobr ? adopt(open, top, token.begin) : parentOf(open);
    } else if (key == kForm && top >= 0 && m_nodes[size_t(top)].inForm) {
        return top; // a form inside a form: the parser drops its tag
    }
    if ((token.flags & Void) || token.name(m_s).size() > kMaxNameLength || depth(top) >= kMaxDepth)
        return top;
    const bool math = key == kSvg || key == kMath;
    if (math && token.selfClosing)
        return top;
    return push(token, top, math);
}

void Splitter::note(int score, qsizetype at, int top, qint64 used, bool shows)
{
    if (size_t(score) >= m_cuts.size())
        m_cuts.resize(size_t(score) + 1);
    m_cuts[size_t(score)] = {int(m_out.pages.size()), at, top, used, shows};
}

// The length of the unit of text at i that stays whole: a character
// reference, a surrogate pair, or one code unit.
inline qsizetype unitAt(QStringView s, qsizetype i, qsizetype end)
{
    const QChar c = s.at(i);
    if (c == u'&') {
        qsizetype j = i + 1;
        while (j < end && j - i < 40 && (s.at(j).isLetterOrNumber() || s.at(j) == u'#'))
            ++j;
        if (j < end && s.at(j) == u';' && j > i + 1)
            return j + 1 - i;
    } else if (c.isHighSurrogate() && i + 1 < end && s.at(i + 1).isLowSurrogate()) {
        return 2;
    }
    return 1;
}

Splitter::TextWeight Splitter::weightOf(const Token &text) const
{
    // storedBytes() and the changes of script in one pass: every text of
    // the HTML passes here.
    TextWeight weight;
    weight.lastClass = m_lastClass;
    constexpr int kLatin = int(QChar::Script_Latin);
    for (qsizetype i = text.begin; i < text.end; ++i) {
        const char16_t unit = m_s.at(i).unicode();
        if (unit < 0x80) {
            ++weight.bytes;
            if ((unit | 0x20) >= u'a' && (unit | 0x20) <= u'z') {
                if (weight.lastClass != kLatin) {
                    weight.changes += changeWeight(weight.lastClass, kLatin);
                    weight.lastClass = kLatin;
                }
            } else if (unit == u'"') {
                weight.bytes += 5; // "&quot;"
            } else if (unit == u'&') {
                const QStringView rest = m_s.mid(i, text.end - i);
                if (rest.startsWith(u"&quot;"))
                    weight.bytes -= 1; // "&#34;"
                else if (quoteReferenceAt(rest) > 0)
                    weight.bytes += 1; // one zero more
            }
            continue;
        }
        const char32_t c = codePointAt(m_s, i);
        if (c > 0xFFFF) {
            weight.bytes += 4;
            ++i;
        } else {
            weight.bytes += utf8Bytes(unit);
        }
        const int now = scriptClassOf(c);
        if (now != 0 && now != weight.lastClass) {
            weight.changes += changeWeight(weight.lastClass, now);
            weight.lastClass = now;
        }
    }
    return weight;
}

// Whether the element ends the paragraph under way (a paragraph, a list
// item, a cell, a rule; an inline element such as <b> or a line break
// does not): the page display lays each paragraph out as one.
bool Splitter::endsParagraph(const Token &token) const
{
    return (token.kind == Kind::Start || token.kind == Kind::End)
           && ((token.flags & (ClosesP | Boundary)) || token.key == kHr);
}

// Places inside a text that does not fit where the page may end: after
// the last blank that fits (between words), and after the last character
// that fits. Character references and surrogate pairs stay whole. A
// paragraph ends where its changes of script reach their limit: the page
// can hold no more than that.
void Splitter::noteTextCuts(const Token &text, int top, qint64 used)
{
    // The last text keeps room for what follows it (see spreadOn()).
    const qint64 kept = text.end == m_reserveFrom ? m_reserveBytes : 0;
    const qint64 room = m_max - used - closeBytes(top) - kept;
    const int level = 3 * depth(top);
    qint64 bytes = 0;
    qint64 changes = m_changes;
    int last = m_lastClass;
    bool changesLimited = false;
    qsizetype wordCut = -1, charCut = -1;
    qint64 wordBytes = 0, charBytes = 0;
    bool wordShows = m_shows, charShows = m_shows; // the text up to the cut holds more than blanks
    for (qsizetype i = text.begin; i < text.end;) {
        const qsizetype unit = unitAt(m_s, i, text.end);
        const QChar c = m_s.at(i);
        const qint64 unitBytes = storedBytes(m_s.mid(i, unit));
        if (bytes + unitBytes > room)
            break;
        if (unit <= 2 && c.unicode() >= 0x41) {
            const int now = scriptClassOf(codePointAt(m_s, i));
            if (changes + changeWeight(last, now) > m_maxChanges) {
                changesLimited = true;
                break;
            }
            changes += changeWeight(last, now);
            if (now != 0)
                last = now;
        }
        bytes += unitBytes;
        i += unit;
        if (isSpace(c)) {
            wordCut = i;
            wordBytes = bytes;
            wordShows = charShows;
        }
        charCut = i;
        charBytes = bytes;
        charShows = charShows || !isSpace(c);
    }
    if (changesLimited) {
        m_fullAt = qMin(m_fullAt, used + charBytes + closeBytes(top));
        m_out.cutForScripts = true;
    }
    if (charCut > text.begin && charCut < text.end)
        note(level + 2, charCut, top, used + charBytes, charShows);
    if (wordCut > text.begin && wordCut < text.end)
        note(level + 1, wordCut, top, used + wordBytes, wordShows);
}

// The least deep cut of the page that leaves it at least half full (of
// what it can hold: a paragraph whose changes of script reach their limit
// fills it); null when there is none.
const Splitter::Cut *Splitter::halfFull() const
{
    const int piece = int(m_out.pages.size());
    for (const Cut &cut : m_cuts) {
        if (cut.piece == piece && 2 * (cut.used + closeBytes(cut.top)) >= m_fullAt)
            return &cut;
    }
    return nullptr;
}

// The least deep cut of the page that leaves it at least half full;
// without one, the least deep cut after which the page shows something,
// so that no page holds only the document's frame (its html, head and
// body, comments, a division opened); without one either, the least deep
// cut there is (null when the page has none).
const Splitter::Cut *Splitter::choose() const
{
    if (const Cut *full = halfFull())
        return full;
    const Cut *least = nullptr;
    const int piece = int(m_out.pages.size());
    for (const Cut &cut : m_cuts) {
        if (cut.piece != piece)
            continue;
        if (cut.shows)
            return &cut;
        if (!least)
            least = &cut;
    }
    return least;
}

int Splitter::startPage(qsizetype at, int top, bool bare)
{
    // Elements that would fill a quarter of every page only to be opened
    // again are not: the text goes on without them.
    if (openBytes(top) + closeBytes(top) > m_max / 4)
        top = -1;
    // Only the open elements are kept: the nodes made for the page before
    // go, and their room serves the next page's.
    std::vector<Node> kept;
    for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent)
        kept.push_back(m_nodes[size_t(node)]);
    m_nodes.clear();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        m_nodes.push_back(*it);
        m_nodes.back().parent = int(m_nodes.size()) - 2;
    }
    m_pageStart = at;
    m_pageTop = int(m_nodes.size()) - 1;
    m_pageBare = bare;
    m_used = bare ? 0 : openBytes(m_pageTop) + doctypeBytes(at);
    m_fullAt = m_max;
    m_moved = 0;
    m_changes = 0;
    m_lastClass = 0;
    m_shows = false;
    m_onlyOpened = true;
    m_startsOnPage = 0;
    m_starts.resize(size_t(m_out.pages.size()));
    m_starts.push_back({at, m_nodes, m_used, bare});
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
    for (int node = m_pageBare ? -1 : m_pageTop; node >= 0; node = m_nodes[size_t(node)].parent)
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        page += reopenText(*it);
    page += m_s.mid(m_pageStart, end - m_pageStart);
    const qsizetype body = page.size();
    // Nodes opened on the page come after those it opened again (see startPage()).
    for (int node = top; node >= 0 && (!m_pageBare || node > m_pageTop); node = m_nodes[size_t(node)].parent)
        page += closeText(node);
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
        return closeBytes(top);
    qint64 bytes = 0;
    for (int node = top; node >= 0 && node > m_pageTop; node = m_nodes[size_t(node)].parent)
        bytes += closeBytes(node) - closeBytes(m_nodes[size_t(node)].parent);
    return bytes;
}

bool Splitter::frameOpensAgain(int top) const
{
    // startPage() would not keep elements that take a quarter of a page.
    if (!m_onlyOpened || m_shows || openBytes(top) + closeBytes(top) > m_max / 4)
        return false;
    // Every start tag of the page is an element still open (none closed,
    // none left out of the stack), opened again as written.
    int open = 0;
    for (int node = top; node >= 0 && m_nodes[size_t(node)].tagBegin >= m_pageStart;
         node = m_nodes[size_t(node)].parent) {
        if (!reopensAsWritten(node))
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
        const Token token = next(m_pos, m_top);
        if (m_hasContent)
            note(3 * depth(m_top), m_pos, m_top, m_used, m_shows);
        else if (m_pos > m_pageStart)
            note(kBareScore, m_pos, m_top, m_used, m_shows); // nothing but comments, stray end tags or blanks before it
        const bool text = token.kind == Kind::Text;
        const TextWeight weight =
            text ? weightOf(token) : TextWeight{storedBytes(m_s.mid(token.begin, token.end - token.begin)), 0, 0};
        const bool tokenShows = shows(token, m_top);
        const qint64 cost = m_shownOnly && token.kind == Kind::Part && !tokenShows ? 0 : weight.bytes;
        int after = apply(token, m_top);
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
                           && m_used + cost + kept + closeBytes(after) <= m_limit;
        if (alone && !withinBytes && !trailing) {
            // Up to the limit, that page holds it within the limit: where
            // the elements opened again around it and the doctype would
            // take the page over, the part goes without them, and they stay
            // open for the page after it.
            if (m_used + cost + closeBytes(after) > m_limit && cost <= m_limit && !m_pageBare
                && (m_pageTop >= 0 || m_used > 0)) {
                m_top = startPage(m_pageStart, m_top, true);
                after = apply(token, m_top);
            }
            // Named with its own size, or where that is within the limit
            // (its end tags are not), with the size of the page it needs.
            if (const qint64 page = m_used + cost + pageCloseBytes(after); page > m_limit)
                noteLargePart(token.begin, token.end, cost > m_limit ? cost : page);
        }
        if (!afterBarePart && ((withinBytes && withinChanges) || trailing || alone || joins)) {
            if (token.doctype && m_top < 0 && !m_elementSeen && m_doctypeEnd < 0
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
            if (token.kind == Kind::Start)
                ++m_startsOnPage;
            const bool opensOnly = token.kind == Kind::End || (text && !token.content)
                                   || (token.kind == Kind::Start && !(token.flags & (Void | InHead)) && after != m_top);
            m_onlyOpened = m_onlyOpened && opensOnly;
            m_used += cost;
            m_pos = token.end;
            m_top = after;
            m_hasContent = m_hasContent || token.content;
            m_shows = m_shows || tokenShows || ((alone || joins) && !withinBytes);
            if (token.content && token.end >= m_lastContentEnd) {
                m_lastContentEnd = token.end;
                m_lastContentFrame = openBytes(after) + closeBytes(after);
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
        const bool fillsPage = !text && doctypeBytes(m_pos) + openBytes(m_top) + cost + closeBytes(after) > m_max;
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
                m_lastContentFrame = openBytes(after) + closeBytes(after);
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
    for (int node = m_top; node >= 0 && !m_lastPageBare; node = m_nodes[size_t(node)].parent)
        joined += closeText(node);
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
    for (int node = m_top; node >= 0; node = m_nodes[size_t(node)].parent)
        joined += closeText(node);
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
    m_nodes = start.nodes;
    m_pageStart = start.at;
    m_pageTop = int(m_nodes.size()) - 1;
    m_pageBare = start.bare;
    m_onlyOpened = true;
    m_startsOnPage = 0;
    m_used = start.used;
    m_fullAt = m_max;
    m_moved = 0;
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

QString Splitter::standInLargeParts(qint64 largerThan, qsizetype enough, const StandIn &standIn, qint64 hiddenBudget)
{
    QString out;
    qsizetype copied = 0; // of m_s, up to the token under way
    qsizetype at = 0;
    qsizetype hiddenUnits = 0; // of out
    qint64 hiddenBytes = 0;
    int top = -1;
    while (at < m_s.size() && out.size() - hiddenUnits + (at - copied) < enough) {
        const Token token = next(at, top);
        const QStringView markup = m_s.mid(token.begin, token.end - token.begin);
        if (token.kind == Kind::Part && !shows(token, top)) {
            // What shows nothing: a comment or a script (which the view does
            // not run) does nothing there either, and is left out; a style
            // sheet, a title or the doctype shapes what shows, and is kept
            // within the budget.
            out += m_s.mid(copied, token.begin - copied);
            copied = token.end;
            const bool inert = markup.startsWith(u"<!--") || markup.startsWith(u"<?") || token.key == kScript;
            const qint64 bytes = storedBytes(markup);
            if (!inert && hiddenBytes + bytes <= hiddenBudget) {
                out += markup;
                hiddenUnits += markup.size();
                hiddenBytes += bytes;
            }
            top = apply(token, top);
            at = token.end;
            continue;
        }
        // A unit takes one byte at least and six at most ("&quot;").
        const bool large = token.kind != Kind::Text && markup.size() * 6 > largerThan
                           && (markup.size() > largerThan || storedBytes(markup) > largerThan);
        if (large) {
            out += m_s.mid(copied, token.begin - copied);
            copied = token.end;
            const LargePart part{token.begin, token.end - token.begin, storedBytes(markup)};
            const bool foreign = this->foreign(top);
            if (token.kind == Kind::End) {
                out += QLatin1String("</");
                out += token.name(m_s);
                out += QLatin1Char('>');
            } else if (token.kind == Kind::Start && !(token.flags & Void) && !token.selfClosing && !foreign) {
                // Its element goes on around what follows, without its attributes.
                out += QLatin1Char('<');
                out += token.name(m_s);
                out += QLatin1Char('>');
                out += standIn(m_s, part);
            } else {
                out += standIn(m_s, part);
            }
        }
        top = apply(token, top);
        at = token.end;
    }
    out += m_s.mid(copied, at - copied);
    return out;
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
        Splitter(html, maxBytes, 1, kMaxScriptChanges, -1)
            .standInLargeParts(maxBytes / 2, qsizetype(2 * maxBytes), standIn, kMaxPageBytes - maxBytes);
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
