#include "journals/pastedhtml.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <utility>

namespace {

// Written out again, with the attributes below.
const QSet<QString> &keptElements()
{
    static const QSet<QString> names = {
        QStringLiteral("a"),       QStringLiteral("abbr"),     QStringLiteral("acronym"),    QStringLiteral("address"),
        QStringLiteral("article"), QStringLiteral("aside"),    QStringLiteral("b"),          QStringLiteral("bdi"),
        QStringLiteral("bdo"),     QStringLiteral("big"),      QStringLiteral("blockquote"), QStringLiteral("br"),
        QStringLiteral("caption"), QStringLiteral("center"),   QStringLiteral("cite"),       QStringLiteral("code"),
        QStringLiteral("col"),     QStringLiteral("colgroup"), QStringLiteral("dd"),         QStringLiteral("del"),
        QStringLiteral("details"), QStringLiteral("dfn"),      QStringLiteral("div"),        QStringLiteral("dl"),
        QStringLiteral("dt"),      QStringLiteral("em"),       QStringLiteral("figcaption"), QStringLiteral("figure"),
        QStringLiteral("font"),    QStringLiteral("footer"),   QStringLiteral("h1"),         QStringLiteral("h2"),
        QStringLiteral("h3"),      QStringLiteral("h4"),       QStringLiteral("h5"),         QStringLiteral("h6"),
        QStringLiteral("header"),  QStringLiteral("hr"),       QStringLiteral("i"),          QStringLiteral("img"),
        QStringLiteral("ins"),     QStringLiteral("kbd"),      QStringLiteral("li"),         QStringLiteral("main"),
        QStringLiteral("mark"),    QStringLiteral("nav"),      QStringLiteral("ol"),         QStringLiteral("p"),
        QStringLiteral("pre"),     QStringLiteral("q"),        QStringLiteral("rp"),         QStringLiteral("rt"),
        QStringLiteral("ruby"),    QStringLiteral("s"),        QStringLiteral("samp"),       QStringLiteral("section"),
        QStringLiteral("small"),   QStringLiteral("span"),     QStringLiteral("strike"),     QStringLiteral("strong"),
        QStringLiteral("sub"),     QStringLiteral("summary"),  QStringLiteral("sup"),        QStringLiteral("table"),
        QStringLiteral("tbody"),   QStringLiteral("td"),       QStringLiteral("tfoot"),      QStringLiteral("th"),
        QStringLiteral("thead"),   QStringLiteral("time"),     QStringLiteral("tr"),         QStringLiteral("tt"),
        QStringLiteral("u"),       QStringLiteral("ul"),       QStringLiteral("var"),        QStringLiteral("wbr"),
    };
    return names;
}

// Attributes of formatting; href and src are checked on their own.
const QSet<QString> &keptAttributes()
{
    static const QSet<QString> names = {
        QStringLiteral("abbr"),        QStringLiteral("align"),       QStringLiteral("alt"),
        QStringLiteral("axis"),        QStringLiteral("bgcolor"),     QStringLiteral("border"),
        QStringLiteral("cellpadding"), QStringLiteral("cellspacing"), QStringLiteral("char"),
        QStringLiteral("charoff"),     QStringLiteral("class"),       QStringLiteral("clear"),
        QStringLiteral("color"),       QStringLiteral("cols"),        QStringLiteral("colspan"),
        QStringLiteral("compact"),     QStringLiteral("datetime"),    QStringLiteral("dir"),
        QStringLiteral("face"),        QStringLiteral("frame"),       QStringLiteral("headers"),
        QStringLiteral("height"),      QStringLiteral("hspace"),      QStringLiteral("id"),
        QStringLiteral("lang"),        QStringLiteral("name"),        QStringLiteral("noshade"),
        QStringLiteral("nowrap"),      QStringLiteral("open"),        QStringLiteral("reversed"),
        QStringLiteral("rowspan"),     QStringLiteral("rules"),       QStringLiteral("scope"),
        QStringLiteral("size"),        QStringLiteral("span"),        QStringLiteral("start"),
        QStringLiteral("style"),       QStringLiteral("summary"),     QStringLiteral("title"),
        QStringLiteral("type"),        QStringLiteral("valign"),      QStringLiteral("value"),
        QStringLiteral("vspace"),      QStringLiteral("width"),
    };
    return names;
}

// Elements whose content the parser reads as text up to their end tag; none
// of them is kept, so that text goes with them.
bool isRawText(const QString &name)
{
    static const QSet<QString> names = {
        QStringLiteral("script"),   QStringLiteral("style"),    QStringLiteral("title"),
        QStringLiteral("textarea"), QStringLiteral("xmp"),      QStringLiteral("iframe"),
        QStringLiteral("noembed"),  QStringLiteral("noframes"), QStringLiteral("noscript"),
    };
    return names.contains(name);
}

// Elements dropped with everything inside them: drawings, formulas and
// templates hold no text to show, and may hold style sheets or scripts.
bool isDroppedWithContent(const QString &name)
{
    return name == QLatin1String("svg") || name == QLatin1String("math") || name == QLatin1String("template");
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
           || c == QLatin1Char('\f');
}

struct Tag
{
    enum Kind { Literal, Other, Start, End } kind = Literal;
    QString name;
    QList<std::pair<QString, QString>> attributes; // values decoded
    bool selfClosing = false;
};

// The character references an attribute value may use; unknown names stay as
// written (and reach the page escaped, as that same text).
QString decodeReferences(QStringView value)
{
    if (!value.contains(QLatin1Char('&')))
        return value.toString();
    static const std::pair<const char *, char16_t> named[] = {
        {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u'\u00A0'},
    };
    QString out;
    out.reserve(value.size());
    qsizetype i = 0;
    while (i < value.size()) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < value.size() && value.at(i + 1) == QLatin1Char('#')) {
            qsizetype j = i + 2;
            const bool hex = j < value.size() && (value.at(j) == QLatin1Char('x') || value.at(j) == QLatin1Char('X'));
            if (hex)
                ++j;
            const qsizetype digits = j;
            char32_t code = 0;
            while (j < value.size()) {
                const char16_t u = value.at(j).unicode();
                int digit = -1;
                if (u >= u'0' && u <= u'9')
                    digit = u - u'0';
                else if (hex && u >= u'a' && u <= u'f')
                    digit = u - u'a' + 10;
                else if (hex && u >= u'A' && u <= u'F')
                    digit = u - u'A' + 10;
                if (digit < 0)
                    break;
                code = qMin<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
                ++j;
            }
            if (j > digits) {
                if (j < value.size() && value.at(j) == QLatin1Char(';'))
                    ++j;
                if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    code = 0xFFFD;
                out += QString::fromUcs4(&code, 1);
                i = j;
                continue;
            }
        }
        bool decoded = false;
        for (const auto &[name, character] : named) {
            const QString reference = QLatin1Char('&') + QLatin1String(name) + QLatin1Char(';');
            if (value.mid(i).startsWith(reference, Qt::CaseSensitive)) {
                out += QChar(character);
                i += reference.size();
                decoded = true;
                break;
            }
        }
        if (!decoded) {
            out += c;
            ++i;
        }
    }
    return out;
}

// Reads the attributes of a tag from `from` up to and past its '>'. Returns
// the position after the tag, or -1 when the text ends inside it.
qsizetype readAttributes(const QString &html, qsizetype from, Tag *tag)
{
    const qsizetype n = html.size();
    qsizetype j = from;
    while (true) {
        while (j < n && (isSpace(html.at(j)) || html.at(j) == QLatin1Char('/'))) {
            if (html.at(j) == QLatin1Char('/') && j + 1 < n && html.at(j + 1) == QLatin1Char('>'))
                tag->selfClosing = true;
            ++j;
        }
        if (j >= n)
            return -1;
        if (html.at(j) == QLatin1Char('>'))
            return j + 1;
        const qsizetype nameStart = j;
        ++j; // the first character may be anything, even '='
        while (j < n && !isSpace(html.at(j)) && html.at(j) != QLatin1Char('/') && html.at(j) != QLatin1Char('>')
               && html.at(j) != QLatin1Char('='))
            ++j;
        const QString name = html.mid(nameStart, j - nameStart).toLower();
        while (j < n && isSpace(html.at(j)))
            ++j;
        QString value;
        if (j < n && html.at(j) == QLatin1Char('=')) {
            ++j;
            while (j < n && isSpace(html.at(j)))
                ++j;
            if (j < n && (html.at(j) == QLatin1Char('"') || html.at(j) == QLatin1Char('\''))) {
                const qsizetype close = html.indexOf(html.at(j), j + 1);
                if (close < 0)
                    return -1;
                value = decodeReferences(QStringView(html).mid(j + 1, close - j - 1));
                j = close + 1;
            } else {
                const qsizetype valueStart = j;
                while (j < n && !isSpace(html.at(j)) && html.at(j) != QLatin1Char('>'))
                    ++j;
                value = decodeReferences(QStringView(html).mid(valueStart, j - valueStart));
            }
        }
        const bool known = std::any_of(tag->attributes.cbegin(), tag->attributes.cend(),
                                       [&name](const auto &attribute) { return attribute.first == name; });
        if (!known) // the first of two alike counts
            tag->attributes.append({name, value});
    }
}

// Reads the markup that starts with the '<' at `at`; returns the position
// after it.
qsizetype readMarkup(const QString &html, qsizetype at, Tag *tag)
{
    const qsizetype n = html.size();
    const QStringView rest = QStringView(html).mid(at);
    const auto isLetter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    };
    const auto toClosingBracket = [&](qsizetype from) {
        const qsizetype close = html.indexOf(QLatin1Char('>'), from);
        return close < 0 ? n : close + 1;
    };
    tag->kind = Tag::Other;
    if (rest.startsWith(QLatin1String("<!--"))) {
        if (rest.startsWith(QLatin1String("<!-->")))
            return at + 5;
        if (rest.startsWith(QLatin1String("<!--->")))
            return at + 6;
        const qsizetype close = html.indexOf(QLatin1String("-->"), at + 4);
        return close < 0 ? n : close + 3;
    }
    if (rest.size() < 2)
        return (tag->kind = Tag::Literal), at + 1;
    const QChar second = rest.at(1);
    if (second == QLatin1Char('!') || second == QLatin1Char('?'))
        return toClosingBracket(at + 2); // a doctype, or a comment in another form
    bool end = false;
    qsizetype j = at + 1;
    if (second == QLatin1Char('/')) {
        if (rest.size() > 2 && rest.at(2) == QLatin1Char('>'))
            return at + 3;
        if (rest.size() < 3 || !isLetter(rest.at(2)))
            return toClosingBracket(at + 2);
        end = true;
        ++j;
    } else if (!isLetter(second)) {
        tag->kind = Tag::Literal;
        return at + 1;
    }
    const qsizetype nameStart = j;
    while (j < n && !isSpace(html.at(j)) && html.at(j) != QLatin1Char('/') && html.at(j) != QLatin1Char('>'))
        ++j;
    tag->name = html.mid(nameStart, j - nameStart).toLower();
    const qsizetype after = readAttributes(html, j, tag);
    if (after < 0)
        return n; // the text ends inside the tag, which is dropped
    tag->kind = end ? Tag::End : Tag::Start;
    return after;
}

// The position after the end tag of the raw text element `name` whose
// content starts at `from`.
qsizetype skipRawText(const QString &html, qsizetype from, const QString &name)
{
    const QString closing = QLatin1String("</") + name;
    qsizetype at = from;
    while ((at = html.indexOf(closing, at, Qt::CaseInsensitive)) >= 0) {
        const qsizetype after = at + closing.size();
        if (after >= html.size() || isSpace(html.at(after)) || html.at(after) == QLatin1Char('/')
            || html.at(after) == QLatin1Char('>')) {
            Tag ignored;
            const qsizetype end = readAttributes(html, after, &ignored);
            return end < 0 ? html.size() : end;
        }
        at = after;
    }
    return html.size();
}

QString escapedAttribute(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

// The scheme of an address as the engine reads it (blanks and control
// characters around it, tabs and line breaks inside it are ignored);
// empty for a relative address.
QString schemeOf(const QString &address)
{
    QString compact;
    compact.reserve(address.size());
    for (const QChar c : address) {
        if (c.unicode() > 0x20)
            compact += c;
    }
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(compact);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool isLinkAllowed(const QString &address)
{
    static const QSet<QString> schemes = {QString(),
                                          QStringLiteral("http"),
                                          QStringLiteral("https"),
                                          QStringLiteral("ftp"),
                                          QStringLiteral("mailto"),
                                          QStringLiteral("file")};
    return schemes.contains(schemeOf(address));
}

bool isPictureAllowed(const QString &address)
{
    const QString scheme = schemeOf(address);
    if (scheme.isEmpty() || scheme == QLatin1String("file"))
        return true;
    return scheme == QLatin1String("data")
           && address.trimmed().mid(5).trimmed().startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
}

// A style attribute that could name something to load (or hide such a name
// behind an escape or a comment) is dropped whole.
bool isStyleAllowed(const QString &style)
{
    static const QRegularExpression loading(QStringLiteral("url|image|expression|binding|behavior|@|\\\\|/\\*"),
                                            QRegularExpression::CaseInsensitiveOption);
    return !style.contains(loading);
}

void writeStartTag(QString &out, const Tag &tag)
{
    if (tag.name == QLatin1String("img")) {
        const auto src = std::find_if(tag.attributes.cbegin(), tag.attributes.cend(),
                                      [](const auto &attribute) { return attribute.first == QLatin1String("src"); });
        if (src == tag.attributes.cend() || !isPictureAllowed(src->second))
            return; // a picture from elsewhere would only show as broken
    }
    out += QLatin1Char('<') + tag.name;
    for (const auto &[name, value] : tag.attributes) {
        bool kept = keptAttributes().contains(name);
        if (name == QLatin1String("href"))
            kept = tag.name == QLatin1String("a") && isLinkAllowed(value);
        else if (name == QLatin1String("src"))
            kept = tag.name == QLatin1String("img");
        else if (name == QLatin1String("style"))
            kept = isStyleAllowed(value);
        if (kept)
            out += QLatin1Char(' ') + name + QLatin1String("=\"") + escapedAttribute(value) + QLatin1Char('"');
    }
    out += QLatin1Char('>');
}

// Text between tags holds no '<' and goes as it is: its character
// references mean text only.
void writeText(QString &out, QStringView text)
{
    for (const QChar c : text) {
        if (!c.isNull())
            out += c;
    }
}

// Blanks as typed: a run of them keeps its width, as does one at either end
// of a line; tabs keep theirs.
void writePlainLine(QString &out, QStringView line)
{
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line.at(i);
        if (c == QLatin1Char(' ')) {
            qsizetype end = i;
            while (end < line.size() && line.at(end) == QLatin1Char(' '))
                ++end;
            const bool atEdge = i == 0 || end == line.size();
            const qsizetype run = end - i;
            for (qsizetype k = 0; k < run; ++k) {
                const bool hard = atEdge || (run > 1 && k % 2 == 0);
                out += hard ? QLatin1String("&nbsp;") : QLatin1String(" ");
            }
            i = end;
            continue;
        }
        if (c == QLatin1Char('\t')) {
            qsizetype end = i;
            while (end < line.size() && line.at(end) == QLatin1Char('\t'))
                ++end;
            out += QLatin1String("<span style=\"white-space: pre;\">") + QString(end - i, QLatin1Char('\t'))
                   + QLatin1String("</span>");
            i = end;
            continue;
        }
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case 0:
            break;
        default:
            out += c;
            break;
        }
        ++i;
    }
}

} // namespace

namespace PastedHtml {

QString clean(const QString &html)
{
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    QString droppedName; // an element dropped with its content, while inside it
    int droppedDepth = 0;
    while (i < n) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), i);
        const qsizetype textEnd = open < 0 ? n : open;
        if (droppedDepth == 0)
            writeText(out, QStringView(html).mid(i, textEnd - i));
        if (open < 0)
            break;
        Tag tag;
        i = readMarkup(html, open, &tag);
        if (tag.kind == Tag::Literal) {
            if (droppedDepth == 0)
                out += QLatin1String("&lt;");
            continue;
        }
        if (tag.kind == Tag::Other)
            continue;
        const bool start = tag.kind == Tag::Start;
        if (start && tag.name == QLatin1String("plaintext"))
            break; // everything after it is its text
        if (start && isRawText(tag.name)) {
            i = skipRawText(html, i, tag.name);
            continue;
        }
        if (droppedDepth > 0) {
            if (tag.name == droppedName && !(start && tag.selfClosing))
                droppedDepth += start ? 1 : -1;
            continue;
        }
        if (start && isDroppedWithContent(tag.name)) {
            if (!tag.selfClosing) {
                droppedName = tag.name;
                droppedDepth = 1;
            }
            continue;
        }
        if (!keptElements().contains(tag.name))
            continue;
        if (start)
            writeStartTag(out, tag);
        else if (tag.name != QLatin1String("br") && tag.name != QLatin1String("img") && tag.name != QLatin1String("hr")
                 && tag.name != QLatin1String("wbr") && tag.name != QLatin1String("col"))
            out += QLatin1String("</") + tag.name + QLatin1Char('>');
    }
    return out;
}

QString fromPlainText(const QString &text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out;
    out.reserve(normal.size() + normal.size() / 8);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = normal.indexOf(QLatin1Char('\n'), start);
        writePlainLine(out, QStringView(normal).mid(start, (end < 0 ? normal.size() : end) - start));
        if (end < 0)
            break;
        out += QLatin1String("<br>");
        start = end + 1;
    }
    return out;
}

QString fromMimeData(const QMimeData *data, bool plainTextOnly, bool *fromText)
{
    if (fromText)
        *fromText = false;
    if (!data)
        return QString();
    if (!plainTextOnly && data->hasHtml()) {
        const QString cleaned = clean(data->html());
        if (!cleaned.trimmed().isEmpty())
            return cleaned;
    }
    if (data->hasText() && !data->text().isEmpty()) {
        if (fromText)
            *fromText = true;
        return fromPlainText(data->text());
    }
    if (!plainTextOnly && data->hasImage()) {
        // In the page itself: the page keeps no file of its own.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QBuffer png;
        if (!image.isNull() && png.open(QIODevice::WriteOnly) && image.save(&png, "PNG"))
            return QStringLiteral("<img src=\"data:image/png;base64,%1\">")
                .arg(QString::fromLatin1(png.data().toBase64()));
    }
    return QString();
}

} // namespace PastedHtml
