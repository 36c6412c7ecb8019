#include "storage/pagetokens.h"

#include <QHash>

namespace PageSpread {
namespace {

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

// keyOf() of a name as the HTML writes it.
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

bool startsMarkup(QStringView s, qsizetype at)
{
    if (at + 1 >= s.size())
        return false;
    const QChar c = s.at(at + 1);
    return isAsciiLetter(c) || c == u'/' || c == u'!' || c == u'?';
}

qsizetype textEnd(QStringView s, qsizetype from)
{
    qsizetype at = from;
    while (true) {
        at = s.indexOf(u'<', at);
        if (at < 0)
            return s.size();
        if (startsMarkup(s, at))
            return at;
        ++at;
    }
}

// After a tag's name: its attributes, a value in quotes may hold ">".
qsizetype tagEnd(QStringView s, qsizetype from, bool *selfClosing)
{
    const qsizetype n = s.size();
    qsizetype i = from;
    bool slash = false;
    while (i < n) {
        const QChar c = s.at(i);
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
        while (i < n && !isSpace(s.at(i)) && s.at(i) != u'/' && s.at(i) != u'>' && s.at(i) != u'=')
            ++i;
        qsizetype j = i;
        while (j < n && isSpace(s.at(j)))
            ++j;
        if (j < n && s.at(j) == u'=') {
            ++j;
            while (j < n && isSpace(s.at(j)))
                ++j;
            if (j < n && (s.at(j) == u'"' || s.at(j) == u'\'')) {
                const qsizetype close = s.indexOf(s.at(j), j + 1);
                if (close < 0)
                    return n;
                j = close + 1;
            } else {
                while (j < n && !isSpace(s.at(j)) && s.at(j) != u'>')
                    ++j;
            }
        }
        i = j;
    }
    *selfClosing = false;
    return n;
}

qsizetype markupEnd(QStringView s, qsizetype from, QStringView until)
{
    const qsizetype at = s.indexOf(until, from);
    return at < 0 ? s.size() : at + until.size();
}

// The end of an element whose text is not markup: after "</name" and its ">".
qsizetype rawTextEnd(QStringView s, qsizetype from, QStringView name)
{
    qsizetype at = from;
    while (true) {
        at = s.indexOf(u"</", at);
        if (at < 0)
            return s.size();
        const qsizetype after = at + 2 + name.size();
        if (sameName(s.mid(at + 2, name.size()), name)
            && (after >= s.size() || isSpace(s.at(after)) || s.at(after) == u'/' || s.at(after) == u'>')) {
            bool ignored = false;
            return tagEnd(s, after, &ignored);
        }
        at += 2;
    }
}

} // namespace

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

Token PageTokens::next(qsizetype at, bool foreign) const
{
    Token t;
    t.begin = at;
    const qsizetype n = m_s.size();
    if (m_s.at(at) != u'<' || !startsMarkup(m_s, at)) {
        t.kind = TokenKind::Text;
        t.end = textEnd(m_s, at + 1);
        for (qsizetype i = at; i < t.end && !t.content; ++i)
            t.content = !isSpace(m_s.at(i));
        return t;
    }
    const QChar second = m_s.at(at + 1);
    if (second == u'!') {
        t.kind = TokenKind::Part;
        const QStringView rest = m_s.mid(at);
        if (rest.startsWith(u"<!--")) {
            if (rest.startsWith(u"<!-->"))
                t.end = at + 5;
            else if (rest.startsWith(u"<!--->"))
                t.end = at + 6;
            else
                t.end = markupEnd(m_s, at + 4, u"-->");
        } else if (foreign && rest.startsWith(u"<![CDATA[")) {
            t.end = markupEnd(m_s, at + 9, u"]]>");
            t.content = true;
        } else {
            t.end = markupEnd(m_s, at + 2, u">");
            t.doctype = sameName(m_s.mid(at + 2, 7), u"doctype");
        }
        return t;
    }
    if (second == u'?') {
        t.kind = TokenKind::Part;
        t.end = markupEnd(m_s, at + 2, u">");
        return t;
    }
    const bool end = second == u'/';
    const qsizetype nameStart = at + (end ? 2 : 1);
    if (end && (nameStart >= n || !isAsciiLetter(m_s.at(nameStart)))) {
        t.kind = TokenKind::Part; // "</>" or a comment the parser makes of it
        t.end = nameStart < n && m_s.at(nameStart) == u'>' ? nameStart + 1 : markupEnd(m_s, nameStart, u">");
        return t;
    }
    qsizetype nameEnd = nameStart;
    while (nameEnd < n && !isSpace(m_s.at(nameEnd)) && m_s.at(nameEnd) != u'/' && m_s.at(nameEnd) != u'>')
        ++nameEnd;
    t.nameBegin = nameStart;
    t.nameEnd = nameEnd;
    t.key = keyOf(t.name(m_s));
    t.flags = flagsOf(t.key);
    t.end = tagEnd(m_s, nameEnd, &t.selfClosing);
    if (end) {
        t.kind = TokenKind::End;
        return t;
    }
    t.kind = TokenKind::Start;
    t.content = true;
    const QStringView name = t.name(m_s);
    if (!foreign && t.key == kPlaintext) {
        t.kind = TokenKind::Part; // everything after it is its text
        t.end = n;
    } else if (!foreign && (t.flags & RawText) && t.end < n) {
        t.kind = TokenKind::Part;
        t.end = rawTextEnd(m_s, t.end, name);
    }
    return t;
}

bool hasAttribute(QStringView html, const Token &token, QStringView name)
{
    qsizetype i = token.nameEnd;
    const qsizetype end = token.end;
    while (i < end) {
        while (i < end && (isSpace(html.at(i)) || html.at(i) == u'/'))
            ++i;
        if (i >= end || html.at(i) == u'>')
            return false;
        const qsizetype nameBegin = i++;
        while (i < end && !isSpace(html.at(i)) && html.at(i) != u'/' && html.at(i) != u'>' && html.at(i) != u'=')
            ++i;
        if (sameName(html.mid(nameBegin, i - nameBegin), name))
            return true;
        while (i < end && isSpace(html.at(i)))
            ++i;
        if (i < end && html.at(i) == u'=') {
            ++i;
            while (i < end && isSpace(html.at(i)))
                ++i;
            if (i < end && (html.at(i) == u'"' || html.at(i) == u'\'')) {
                const qsizetype close = html.indexOf(html.at(i), i + 1);
                i = close < 0 || close >= end ? end : close + 1;
            } else {
                while (i < end && !isSpace(html.at(i)) && html.at(i) != u'>')
                    ++i;
            }
        }
    }
    return false;
}

} // namespace PageSpread
