#include "storage/openelements.h"

#include "storage/pagespread.h"

#include <QSet>

#include <algorithm>

namespace PageSpread {
namespace {

// The most open elements that end tags closing a formatting element across
// a block or a form (see adopt(), removeFromStack()) may move on one page;
// past it such an end tag closes what it crosses, so that markup made to
// move them endlessly costs no more than other markup.
constexpr qsizetype kMaxMovedPerPage = 256 * 1024;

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

} // namespace

template<typename Matches>
int OpenElements::inScope(int top, ScopeKind kind, Matches matches) const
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

int OpenElements::closedBy(const Token &token, int top) const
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

int OpenElements::tableContext(int top) const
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

bool OpenElements::shows(const Token &token, int top, qsizetype pageStart) const
{
    switch (token.kind) {
    case TokenKind::Text:
        return token.content;
    case TokenKind::Part: // a script, a style sheet or a title (of the head) shows nothing
        return token.content && !(token.flags & InHead);
    case TokenKind::Start:
        if (foreign(top) && !breaksOutOfForeign(token.key))
            return token.selfClosing;
        // A picture, a line break, a field; a video or a button however empty.
        return ((token.flags & Void) && !(token.flags & InHead)) || (token.flags & ShowsEmpty)
               || (token.key == kAudio && hasAttribute(m_s, token, u"controls"));
    case TokenKind::End: {
        if (token.key == kBr)
            return true; // the parser makes a line break of it
        const int node = closedBy(token, top);
        if (node < 0)
            return false;
        const Node &closed = m_nodes[size_t(node)];
        return closed.tagBegin >= pageStart && closed.key != kHtml && closed.key != kHead && closed.key != kBody;
    }
    }
    return false;
}

// A start tag is opened again as written, a long one by its bare name.
bool OpenElements::reopensAsWritten(int node) const
{
    const Node &n = m_nodes[size_t(node)];
    return n.tagEnd - n.tagBegin <= kMaxReopenedTag && m_s.at(n.tagEnd - 1) == u'>';
}

QString OpenElements::reopenText(int node) const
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

qint64 OpenElements::reopenBytes(int node) const
{
    const Node &n = m_nodes[size_t(node)];
    const qint64 tag = reopensAsWritten(node) ? storedBytes(m_s.mid(n.tagBegin, n.tagEnd - n.tagBegin))
                                              : storedBytes(m_s.mid(n.nameBegin, n.nameEnd - n.nameBegin)) + 2;
    return tag + storedBytes(m_s.mid(n.afterBegin, n.afterEnd - n.afterBegin));
}

QString OpenElements::closeText(int node) const
{
    QString name = nodeName(node).toString();
    for (QChar &c : name)
        c = QChar(lowered(c.unicode()));
    return QLatin1String("</") + name + QLatin1Char('>');
}

int OpenElements::push(const Token &token, int top, bool foreign)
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

void OpenElements::inherit(Node &node) const
{
    const bool ofHtml = !node.foreign;
    const Node *parent = node.parent >= 0 ? &m_nodes[size_t(node.parent)] : nullptr;
    const bool boundary = (node.flags & Scope) || (ofHtml && node.key == kButton);
    node.paragraphInScope = (ofHtml && node.key == kP) || (!boundary && parent && parent->paragraphInScope);
    node.formattingInScope =
        (ofHtml && (node.flags & Formatting)) || (!(node.flags & Scope) && parent && parent->formattingInScope);
    node.inForm = (ofHtml && node.key == kForm) || (parent && parent->inForm);
}

int OpenElements::pushCopy(int node, int top)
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

int OpenElements::removeFromStack(int node, int top, qsizetype end)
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
int OpenElements::adopt(int formatting, int top, qsizetype end)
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
int OpenElements::popThrough(int node, qsizetype end)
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

int OpenElements::apply(const Token &token, int top)
{
    const auto topIs = [this](int node, quint64 key) { return node >= 0 && m_nodes[size_t(node)].key == key; };
    if (token.kind == TokenKind::Text || token.kind == TokenKind::Part) {
        // Text ends the head, as the parser ends it; so does an element
        // of the body whose text is no markup (a text area, a frame).
        const bool ofHead = token.kind == TokenKind::Part && (token.flags & InHead);
        if (topIs(top, kHead) && token.content && !ofHead)
            return popThrough(top, token.begin);
        return top;
    }
    if (token.kind == TokenKind::Start)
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

int OpenElements::applyStart(const Token &token, int top)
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

int OpenElements::keepOnly(int top)
{
    std::vector<Node> kept;
    for (int node = top; node >= 0; node = m_nodes[size_t(node)].parent)
        kept.push_back(m_nodes[size_t(node)]);
    m_nodes.clear();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        m_nodes.push_back(*it);
        m_nodes.back().parent = int(m_nodes.size()) - 2;
    }
    m_moved = 0;
    return int(m_nodes.size()) - 1;
}

int OpenElements::restore(const std::vector<Node> &nodes)
{
    m_nodes = nodes;
    m_moved = 0;
    return int(m_nodes.size()) - 1;
}

} // namespace PageSpread
