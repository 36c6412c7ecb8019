#include "storage/pagespread.h"

#include <QHash>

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
    Void = 1,     // has no end tag
    RawText = 2,  // its text is not markup: start tag, text and end tag are one part
    ClosesP = 4,  // its start tag ends an open paragraph
    Boundary = 8, // the search for an open paragraph, list item or cell stops at it
    InHead = 16,  // belongs in the head: it does not end it
    Heading = 32, // h1 to h6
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
            {"noscript", InHead},
            {"template", InHead | Boundary},
            {"head", InHead},
            {"address", ClosesP},
            {"article", ClosesP},
            {"aside", ClosesP},
            {"blockquote", ClosesP},
            {"center", ClosesP},
            {"details", ClosesP},
            {"dialog", ClosesP},
            {"dir", ClosesP},
            {"div", ClosesP},
            {"dl", ClosesP},
            {"fieldset", ClosesP},
            {"figcaption", ClosesP},
            {"figure", ClosesP},
            {"footer", ClosesP},
            {"form", ClosesP},
            {"header", ClosesP},
            {"hgroup", ClosesP},
            {"main", ClosesP},
            {"menu", ClosesP},
            {"nav", ClosesP},
            {"ol", ClosesP},
            {"p", ClosesP},
            {"pre", ClosesP},
            {"section", ClosesP},
            {"summary", ClosesP},
            {"table", ClosesP | Boundary},
            {"ul", ClosesP},
            {"li", ClosesP},
            {"dd", ClosesP},
            {"dt", ClosesP},
            {"listing", ClosesP},
            {"search", ClosesP},
            {"plaintext", ClosesP},
            {"h1", ClosesP | Heading},
            {"h2", ClosesP | Heading},
            {"h3", ClosesP | Heading},
            {"h4", ClosesP | Heading},
            {"h5", ClosesP | Heading},
            {"h6", ClosesP | Heading},
            {"applet", Boundary},
            {"caption", Boundary},
            {"html", Boundary},
            {"td", Boundary},
            {"th", Boundary},
            {"marquee", Boundary},
            {"object", Boundary},
            {"button", Boundary},
            {"svg", Boundary},
            {"math", Boundary},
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
                  kMath = keyOf("math"), kPlaintext = keyOf("plaintext");

// Elements nested deeper than this are not followed: the browser's parser
// keeps its tree no deeper either.
constexpr int kMaxDepth = 512;
// Longer names are no element a page holds: such a tag is one part.
constexpr qsizetype kMaxNameLength = 64;
// A start tag longer than this is opened again by its bare name.
constexpr qsizetype kMaxReopenedTag = 4096;

class Splitter
{
public:
    Splitter(QStringView html, qint64 maxBytes, int maxPages)
        : m_s(html)
        , m_max(qMax<qint64>(maxBytes, 1))
        , m_maxPages(maxPages)
    {
    }

    Pieces run();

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
    };

    // A place where a page may end.
    struct Cut
    {
        int piece = -1; // the page it belongs to (valid while it is the page being made)
        qsizetype at = 0;
        int top = -1;
        qint64 used = 0; // the page's bytes up to it, its end tags not counted
    };

    Token next(qsizetype at, int top) const;
    qsizetype tagEnd(qsizetype from, bool *selfClosing) const;
    qsizetype markupEnd(qsizetype from, QStringView until) const;
    qsizetype rawTextEnd(qsizetype from, QStringView name) const;
    qsizetype textEnd(qsizetype from) const;
    bool startsMarkup(qsizetype at) const;

    int apply(const Token &token, int top);
    int push(const Token &token, int top, bool foreign);
    int popThrough(int node, qsizetype end);
    int find(int top, std::initializer_list<quint64> names, std::initializer_list<quint64> boundaries) const;
    QStringView nodeName(int node) const
    {
        const Node &n = m_nodes[size_t(node)];
        return m_s.mid(n.nameBegin, n.nameEnd - n.nameBegin);
    }
    qint64 openBytes(int top) const { return top < 0 ? 0 : m_nodes[size_t(top)].openBytes; }
    qint64 closeBytes(int top) const;
    int depth(int top) const { return top < 0 ? 0 : m_nodes[size_t(top)].depth; }
    bool reopensAsWritten(int node) const;
    QString reopenText(int node) const;
    qint64 reopenBytes(int node) const;
    QString closeText(int node) const;

    void note(int score, qsizetype at, int top, qint64 used);
    void noteTextCuts(const Token &text, int top, qint64 used);
    const Cut *choose() const;
    // Starts the next page at `at` with the elements of `top` open; returns the stack it keeps.
    int startPage(qsizetype at, int top);
    void finishPage(qsizetype end, int top);

    QStringView m_s;
    qint64 m_max;
    int m_maxPages;
    std::vector<Node> m_nodes;
    std::vector<Cut> m_cuts; // by score: the latest cut of each
    Pieces m_out;
    qsizetype m_doctypeBegin = -1, m_doctypeEnd = -1;
    bool m_elementSeen = false;
    qsizetype m_pageStart = 0;
    int m_pageTop = -1;
    qint64 m_used = 0;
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
    const bool foreign = top >= 0 && m_nodes[size_t(top)].foreign;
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

// The nearest open element named one of `names`, searched from the top and
// not past one of `boundaries`; -1 when there is none.
int Splitter::find(int top, std::initializer_list<quint64> names, std::initializer_list<quint64> boundaries) const
{
    for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent) {
        const Node &open = m_nodes[size_t(node)];
        if (std::find(names.begin(), names.end(), open.key) != names.end())
            return node;
        if ((open.flags & Boundary) || std::find(boundaries.begin(), boundaries.end(), open.key) != boundaries.end())
            return -1;
    }
    return -1;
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
    const QStringView name = token.name(m_s);
    if (token.kind == Kind::End) {
        for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent) {
            const quint64 key = m_nodes[size_t(node)].key;
            if (token.key ? key == token.key : sameName(nodeName(node), name))
                return popThrough(node, token.end);
        }
        return top; // nothing to close: the parser drops it
    }
    m_elementSeen = true;
    const bool foreign = top >= 0 && m_nodes[size_t(top)].foreign;
    if (foreign)
        return token.selfClosing || depth(top) >= kMaxDepth ? top : push(token, top, true);
    const quint64 key = token.key;
    // A head is one only at the top of the document: elsewhere the parser drops its tag.
    if (key == kHead && top >= 0 && !topIs(top, kHtml))
        return top;
    if (topIs(top, kHead) && !(token.flags & InHead))
        top = popThrough(top, token.begin);
    if (token.flags & ClosesP) {
        if (const int p = find(top, {kP}, {}); p >= 0)
            top = m_nodes[size_t(p)].parent;
    }
    if (key == kLi) {
        if (const int li = find(top, {kLi}, {kUl, kOl}); li >= 0)
            top = m_nodes[size_t(li)].parent;
    } else if (key == kDd || key == kDt) {
        if (const int item = find(top, {kDd, kDt}, {kDl}); item >= 0)
            top = m_nodes[size_t(item)].parent;
    } else if ((token.flags & Heading) && top >= 0 && (m_nodes[size_t(top)].flags & Heading)) {
        top = m_nodes[size_t(top)].parent;
    } else if (key == kTr || key == kTbody || key == kThead || key == kTfoot) {
        for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent) {
            const quint64 open = m_nodes[size_t(node)].key;
            if (open == kTable || (key == kTr && (open == kTbody || open == kThead || open == kTfoot))) {
                top = node;
                break;
            }
        }
    } else if (key == kTd || key == kTh) {
        if (const int cell = find(top, {kTd, kTh}, {kTr}); cell >= 0)
            top = m_nodes[size_t(cell)].parent;
    } else if (key == kOption && topIs(top, kOption)) {
        top = m_nodes[size_t(top)].parent;
    }
    if ((token.flags & Void) || name.size() > kMaxNameLength || depth(top) >= kMaxDepth)
        return top;
    const bool math = key == kSvg || key == kMath;
    if (math && token.selfClosing)
        return top;
    return push(token, top, math);
}

void Splitter::note(int score, qsizetype at, int top, qint64 used)
{
    if (size_t(score) >= m_cuts.size())
        m_cuts.resize(size_t(score) + 1);
    m_cuts[size_t(score)] = {int(m_out.pages.size()), at, top, used};
}

// Places inside a text that does not fit where the page may end: after
// the last blank that fits (between words), and after the last character
// that fits. Character references and surrogate pairs stay whole.
void Splitter::noteTextCuts(const Token &text, int top, qint64 used)
{
    const qint64 room = m_max - used - closeBytes(top);
    const int level = 3 * depth(top);
    qint64 bytes = 0;
    qsizetype wordCut = -1, charCut = -1;
    qint64 wordBytes = 0, charBytes = 0;
    for (qsizetype i = text.begin; i < text.end;) {
        qsizetype unit = 1;
        const QChar c = m_s.at(i);
        if (c == u'&') {
            qsizetype j = i + 1;
            while (j < text.end && j - i < 40 && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == u'#'))
                ++j;
            if (j < text.end && m_s.at(j) == u';' && j > i + 1)
                unit = j + 1 - i;
        } else if (c.isHighSurrogate() && i + 1 < text.end && m_s.at(i + 1).isLowSurrogate()) {
            unit = 2;
        }
        const qint64 unitBytes = storedBytes(m_s.mid(i, unit));
        if (bytes + unitBytes > room)
            break;
        bytes += unitBytes;
        i += unit;
        if (isSpace(c)) {
            wordCut = i;
            wordBytes = bytes;
        }
        charCut = i;
        charBytes = bytes;
    }
    if (charCut > text.begin && charCut < text.end)
        note(level + 2, charCut, top, used + charBytes);
    if (wordCut > text.begin && wordCut < text.end)
        note(level + 1, wordCut, top, used + wordBytes);
}

// The least deep cut of the page that leaves it at least half full; without
// one, the least deep cut there is (null when the page has none).
const Splitter::Cut *Splitter::choose() const
{
    const Cut *least = nullptr;
    const int piece = int(m_out.pages.size());
    for (const Cut &cut : m_cuts) {
        if (cut.piece != piece)
            continue;
        if (2 * (cut.used + closeBytes(cut.top)) >= m_max)
            return &cut;
        if (!least)
            least = &cut;
    }
    return least;
}

int Splitter::startPage(qsizetype at, int top)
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
    m_used = openBytes(m_pageTop);
    if (m_doctypeEnd > m_doctypeBegin && m_doctypeEnd <= at)
        m_used += storedBytes(m_s.mid(m_doctypeBegin, m_doctypeEnd - m_doctypeBegin)) + 1;
    return m_pageTop;
}

void Splitter::finishPage(qsizetype end, int top)
{
    QString page;
    if (!m_out.pages.isEmpty() && m_doctypeEnd > m_doctypeBegin && m_doctypeEnd <= m_pageStart) {
        page += m_s.mid(m_doctypeBegin, m_doctypeEnd - m_doctypeBegin);
        page += QLatin1Char('\n');
    }
    std::vector<int> chain;
    for (int node = m_pageTop; node >= 0; node = m_nodes[size_t(node)].parent)
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        page += reopenText(*it);
    page += m_s.mid(m_pageStart, end - m_pageStart);
    for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent)
        page += closeText(node);
    m_out.pages.append(page);
}

Pieces Splitter::run()
{
    const qsizetype n = m_s.size();
    if (storedBytes(m_s) <= m_max) {
        m_out.pages.append(m_s.toString());
        return m_out;
    }
    qsizetype pos = 0;
    int top = startPage(0, -1);
    bool hasContent = false;
    while (pos < n) {
        const Token token = next(pos, top);
        if (hasContent)
            note(3 * depth(top), pos, top, m_used);
        const qint64 cost = storedBytes(m_s.mid(token.begin, token.end - token.begin));
        const int after = apply(token, top);
        // A part that nothing divides starts a page of its own, however large.
        if (m_used + cost + closeBytes(after) <= m_max || (!hasContent && token.kind != Kind::Text)) {
            if (token.doctype && top < 0 && !m_elementSeen && m_doctypeEnd < 0
                && token.end - token.begin <= kMaxReopenedTag) {
                m_doctypeBegin = token.begin;
                m_doctypeEnd = token.end;
            }
            m_used += cost;
            pos = token.end;
            top = after;
            hasContent = hasContent || token.content;
            continue;
        }
        if (token.kind == Kind::Text)
            noteTextCuts(token, top, m_used);
        const Cut *cut = choose();
        if (!cut) {
            // Not even a character fits beside the elements opened again:
            // the text goes whole (startPage keeps that room small).
            m_used += cost;
            pos = token.end;
            hasContent = true;
            continue;
        }
        const Cut chosen = *cut;
        finishPage(chosen.at, chosen.top);
        if (m_maxPages > 0 && m_out.pages.size() >= m_maxPages) {
            m_out.complete = false;
            break;
        }
        top = startPage(chosen.at, chosen.top);
        pos = chosen.at;
        hasContent = false;
    }
    if (m_out.complete) {
        if (!hasContent && !m_out.pages.isEmpty())
            m_out.pages.last() += m_s.mid(m_pageStart); // blanks and end tags make no page of their own
        else
            finishPage(n, top);
    }
    for (const QString &page : std::as_const(m_out.pages)) {
        if (storedBytes(page) > m_max)
            m_out.withinLimit = false;
    }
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

Pieces split(QStringView html, qint64 maxBytes, int maxPages)
{
    return Splitter(html, maxBytes, maxPages).run();
}

} // namespace PageSpread
