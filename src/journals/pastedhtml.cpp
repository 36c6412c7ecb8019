#include "journals/pastedhtml.h"
#include "base/datafolderfiles.h"
#include "base/systempath.h"
#include "exchange/plaintextmarkup.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <optional>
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

// The attributes that may be written: those of formatting, and href and
// src, which are checked on their own. A tag marks those it has met in the
// bits of a number, by their place here.
constexpr const char *kWritableAttributes[] = {
    "abbr",    "align",  "alt",    "axis",  "bgcolor", "border",  "cellpadding", "cellspacing", "char",  "charoff",
    "class",   "clear",  "color",  "cols",  "colspan", "compact", "datetime",    "dir",         "face",  "frame",
    "headers", "height", "hspace", "id",    "lang",    "name",    "noshade",     "nowrap",      "open",  "reversed",
    "rowspan", "rules",  "scope",  "size",  "span",    "start",   "style",       "summary",     "title", "type",
    "valign",  "value",  "vspace", "width", "href",    "src",
};
static_assert(std::size(kWritableAttributes) <= 64, "a bit of a quint64 for each writable attribute");

const QHash<QString, int> &writableAttributes()
{
    static const QHash<QString, int> indexes = [] {
        QHash<QString, int> byName;
        for (const char *name : kWritableAttributes)
            byName.insert(QString::fromLatin1(name), int(byName.size()));
        return byName;
    }();
    return indexes;
}

// The index of a writable attribute, by its name as written; -1 for any
// other. A name longer than all of them is not made lower case to find out.
int writableAttributeIndex(QStringView name)
{
    static const qsizetype longest = [] {
        qsizetype length = 0;
        for (auto it = writableAttributes().cbegin(); it != writableAttributes().cend(); ++it)
            length = qMax(length, it.key().size());
        return length;
    }();
    if (name.size() > longest)
        return -1;
    return writableAttributes().value(name.toString().toLower(), -1);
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
    // The writable attributes in their order: names in lower case, values
    // as written in the text read (character references not yet decoded).
    // Of two alike the first counts, as in the engine.
    QList<std::pair<QString, QStringView>> attributes;
    quint64 read = 0; // the writable attributes met, a bit by index
    bool selfClosing = false;
};

bool isAsciiLetter(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// A character as UTF-16: its length, 1 or 2.
qsizetype toUtf16(char32_t code, char16_t *units)
{
    if (!QChar::requiresSurrogates(code)) {
        units[0] = char16_t(code);
        return 1;
    }
    units[0] = QChar::highSurrogate(code);
    units[1] = QChar::lowSurrogate(code);
    return 2;
}

// The numeric character reference at `at` (its "&#"): the position after
// it, with its character in *code; -1 when no digits follow.
qsizetype readNumericReference(QStringView value, qsizetype at, char32_t *code)
{
    qsizetype j = at + 2;
    const bool hex = j < value.size() && (value.at(j) == QLatin1Char('x') || value.at(j) == QLatin1Char('X'));
    if (hex)
        ++j;
    const qsizetype digits = j;
    char32_t number = 0;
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
        number = qMin<char32_t>(number * (hex ? 16 : 10) + char32_t(digit), 0x110000);
        ++j;
    }
    if (j == digits)
        return -1;
    if (j < value.size() && value.at(j) == QLatin1Char(';'))
        ++j;
    if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF))
        number = 0xFFFD;
    *code = number;
    return j;
}

// The character reference at `at` (its '&'): the position after it, with
// its character in units (1 or 2 of them, *length); -1 when there is none,
// and the '&' stays as written.
qsizetype readReference(QStringView value, qsizetype at, char16_t *units, qsizetype *length)
{
    static const std::pair<QLatin1String, char16_t> named[] = {
        {QLatin1String("amp;"), u'&'},  {QLatin1String("lt;"), u'<'},    {QLatin1String("gt;"), u'>'},
        {QLatin1String("quot;"), u'"'}, {QLatin1String("apos;"), u'\''}, {QLatin1String("nbsp;"), u'\u00A0'},
    };
    const char16_t next = at + 1 < value.size() ? value.at(at + 1).unicode() : u'\0';
    if (next == u'#') {
        char32_t code = 0;
        const qsizetype after = readNumericReference(value, at, &code);
        if (after >= 0)
            *length = toUtf16(code, units);
        return after;
    }
    if (!isAsciiLetter(next))
        return -1;
    const QStringView rest = value.mid(at + 1);
    const auto reference = std::find_if(std::cbegin(named), std::cend(named),
                                        [rest](const auto &entry) { return rest.startsWith(entry.first); });
    if (reference == std::cend(named))
        return -1;
    units[0] = reference->second;
    *length = 1;
    return at + 1 + reference->first.size();
}

// Hands an attribute value to put(QStringView) piece by piece, with the
// character references it may use decoded, until put returns false. Unknown
// names stay as written (and reach the page escaped, as that same text).
// Decoded piece by piece, a value is read only as far as it is needed.
template<typename Put>
void decodeReferences(QStringView value, Put put)
{
    constexpr qsizetype kLongPiece = 4096;
    qsizetype done = 0; // what is before it has been handed over
    for (qsizetype at = value.indexOf(QLatin1Char('&')); at >= 0; at = value.indexOf(QLatin1Char('&'), at + 1)) {
        char16_t units[2];
        qsizetype length = 0;
        const qsizetype after = readReference(value, at, units, &length);
        if (after < 0) {
            // The '&' stays, with the text around it; a long run of such text
            // is handed over in parts, so that put may stop early.
            if (at + 1 - done >= kLongPiece) {
                if (!put(value.mid(done, at + 1 - done)))
                    return;
                done = at + 1;
            }
            continue;
        }
        if (at > done && !put(value.mid(done, at - done)))
            return;
        if (!put(QStringView(units, length)))
            return;
        done = after;
        at = after - 1;
    }
    if (done < value.size())
        put(value.mid(done));
}

QString decodedValue(QStringView value)
{
    QString decoded;
    decoded.reserve(value.size());
    decodeReferences(value, [&decoded](QStringView piece) {
        decoded += piece;
        return true;
    });
    return decoded;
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
        const QStringView name = QStringView(html).mid(nameStart, j - nameStart);
        while (j < n && isSpace(html.at(j)))
            ++j;
        QStringView value;
        if (j < n && html.at(j) == QLatin1Char('=')) {
            ++j;
            while (j < n && isSpace(html.at(j)))
                ++j;
            if (j < n && (html.at(j) == QLatin1Char('"') || html.at(j) == QLatin1Char('\''))) {
                const qsizetype close = html.indexOf(html.at(j), j + 1);
                if (close < 0)
                    return -1;
                value = QStringView(html).mid(j + 1, close - j - 1);
                j = close + 1;
            } else {
                const qsizetype valueStart = j;
                while (j < n && !isSpace(html.at(j)) && html.at(j) != QLatin1Char('>'))
                    ++j;
                value = QStringView(html).mid(valueStart, j - valueStart);
            }
        }
        // Only what may be written is kept, so a tag of any number of
        // attributes costs one look-up each.
        const int index = writableAttributeIndex(name);
        const quint64 bit = index < 0 ? 0 : quint64(1) << index;
        if (bit && !(tag->read & bit)) {
            tag->read |= bit;
            tag->attributes.append({name.toString().toLower(), value});
        }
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

// Markup written up to a length: an append that would pass it writes
// nothing, and from then on the markup is over the limit.
class LimitedMarkup
{
public:
    LimitedMarkup(qsizetype expected, qsizetype maxLength)
        : m_maxLength(qMax<qsizetype>(maxLength, 0))
    {
        m_text.reserve(qMin(expected, m_maxLength));
    }

    bool isOver() const { return m_over; }
    void append(QStringView text)
    {
        if (fits(text.size()))
            m_text += text;
    }
    void append(QLatin1String text)
    {
        if (fits(text.size()))
            m_text += text;
    }
    void append(QChar c)
    {
        if (fits(1))
            m_text += c;
    }
    // The markup; null when it went over the limit.
    QString take(bool *overLimit)
    {
        if (overLimit)
            *overLimit = m_over;
        return m_over ? QString() : std::move(m_text);
    }

private:
    bool fits(qsizetype length)
    {
        m_over = m_over || length > m_maxLength - m_text.size();
        return !m_over;
    }

    QString m_text;
    qsizetype m_maxLength;
    bool m_over = false;
};

// What a character of an attribute value is written as; empty when as it is.
QStringView escapeOf(QChar c)
{
    switch (c.unicode()) {
    case u'&':
        return u"&amp;";
    case u'"':
        return u"&quot;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    default:
        return QStringView();
    }
}

void writeEscaped(LimitedMarkup &out, QStringView text)
{
    qsizetype done = 0; // what is before it is written
    for (qsizetype i = 0; i < text.size() && !out.isOver(); ++i) {
        const QStringView escape = escapeOf(text.at(i));
        if (escape.isEmpty())
            continue;
        if (i > done)
            out.append(text.mid(done, i - done));
        out.append(escape);
        done = i + 1;
    }
    out.append(text.mid(done));
}

// An attribute value as read, decoded and escaped again.
void writeValue(LimitedMarkup &out, QStringView value)
{
    decodeReferences(value, [&out](QStringView piece) {
        writeEscaped(out, piece);
        return !out.isOver();
    });
}

// The scheme of an address, given as written in an attribute, as the
// engine reads it (blanks and control characters around it, tabs and line
// breaks inside it are ignored; here all of them are, anywhere); empty for
// a relative address. Reads the address only up to the end of its scheme.
QString schemeOf(QStringView address)
{
    QString scheme;
    bool complete = false; // the ':' after it was met
    decodeReferences(address, [&](QStringView piece) {
        for (const QChar c : piece) {
            const char16_t u = c.unicode();
            if (u <= 0x20)
                continue;
            complete = u == u':';
            const bool inScheme =
                isAsciiLetter(u)
                || (!scheme.isEmpty() && ((u >= u'0' && u <= u'9') || u == u'+' || u == u'.' || u == u'-'));
            if (complete || !inScheme)
                return false;
            scheme += c;
        }
        return true;
    });
    return complete ? scheme.toLower() : QString();
}

bool isLinkAllowed(QStringView address)
{
    static const QSet<QString> schemes = {QString(),
                                          QStringLiteral("http"),
                                          QStringLiteral("https"),
                                          QStringLiteral("ftp"),
                                          QStringLiteral("mailto"),
                                          QStringLiteral("file")};
    return schemes.contains(schemeOf(address));
}

// The pictures of one paste that name files of the data folder, which no
// page reads (DataFolderFiles): each is dropped, as a picture from
// elsewhere is. An address is read as the page display reads it: tabs and
// line breaks in it ignored, blanks and control characters around it too,
// and a relative one counts from the working folder, where the display
// looks for it. Each address is judged once in a paste.
class DataFolderPictures
{
public:
    bool isNamed(QStringView address)
    {
        QString url = decodedValue(address);
        url.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        const qsizetype begin = std::find_if(url.cbegin(), url.cend(), [](QChar c) { return c > u' '; }) - url.cbegin();
        qsizetype end = url.size();
        while (end > begin && url.at(end - 1) <= u' ')
            --end;
        url = url.mid(begin, end - begin);
        const auto judged = m_judged.constFind(url);
        if (judged != m_judged.cend())
            return *judged;
        if (!m_files)
            m_files.emplace();
        QUrl file = QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/')).resolved(QUrl(url));
        if (file.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            file.setHost(QString());
        const bool named = m_files->holds(SystemPath::ofUrl(file));
        m_judged.insert(url, named);
        return named;
    }

private:
    std::optional<DataFolderFiles> m_files; // made for the first local picture
    QHash<QString, bool> m_judged;
};

bool isPictureAllowed(QStringView address, DataFolderPictures &dataFolder)
{
    const QString scheme = schemeOf(address);
    if (scheme.isEmpty() || scheme == QLatin1String("file"))
        return !dataFolder.isNamed(address);
    return scheme == QLatin1String("data")
           && QStringView(decodedValue(address))
                  .trimmed()
                  .mid(5)
                  .trimmed()
                  .startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
}

// A style attribute that could name something to load (or hide such a name
// behind an escape or a comment) is dropped whole. Plain searches rather than
// a pattern: a pattern finds nothing in text that holds a lone surrogate.
bool isStyleAllowed(QStringView style)
{
    static const QLatin1String loading[] = {
        QLatin1String("url"),      QLatin1String("image"), QLatin1String("expression"), QLatin1String("binding"),
        QLatin1String("behavior"), QLatin1String("@"),     QLatin1String("\\"),         QLatin1String("/*"),
    };
    const QString decoded = decodedValue(style);
    return std::none_of(std::cbegin(loading), std::cend(loading),
                        [&decoded](QLatin1String word) { return decoded.contains(word, Qt::CaseInsensitive); });
}

// Whether an attribute that was read (value as written) is written: every
// one is of formatting, but for links, pictures and style.
bool isAttributeWritten(const QString &element, const QString &name, QStringView value)
{
    if (name == QLatin1String("href"))
        return element == QLatin1String("a") && isLinkAllowed(value);
    if (name == QLatin1String("src"))
        return element == QLatin1String("img");
    if (name == QLatin1String("style"))
        return isStyleAllowed(value);
    return true;
}

void writeStartTag(LimitedMarkup &out, const Tag &tag, DataFolderPictures &dataFolder)
{
    if (tag.name == QLatin1String("img")) {
        const auto src = std::find_if(tag.attributes.cbegin(), tag.attributes.cend(),
                                      [](const auto &attribute) { return attribute.first == QLatin1String("src"); });
        if (src == tag.attributes.cend() || !isPictureAllowed(src->second, dataFolder))
            return; // a picture from elsewhere would only show as broken
    }
    out.append(QLatin1Char('<'));
    out.append(tag.name);
    for (const auto &[name, value] : tag.attributes) {
        if (!isAttributeWritten(tag.name, name, value))
            continue;
        out.append(QLatin1Char(' '));
        out.append(name);
        out.append(QLatin1String("=\""));
        writeValue(out, value);
        out.append(QLatin1Char('"'));
    }
    out.append(QLatin1Char('>'));
}

// Text between tags holds no '<' and goes as it is: its character
// references mean text only.
void writeText(LimitedMarkup &out, QStringView text)
{
    qsizetype done = 0;
    while (!out.isOver()) {
        const qsizetype null = text.indexOf(QChar(u'\0'), done);
        out.append(text.mid(done, (null < 0 ? text.size() : null) - done));
        if (null < 0)
            return;
        done = null + 1;
    }
}


const QLatin1String kPictureStart("<img src=\"data:image/png;base64,");
const QLatin1String kPictureEnd("\">");

// The clipboard's picture as markup, in its PNG form; null when there is
// none, and *overLimit when it is longer than maxLength.
QString pictureMarkup(const QMimeData *data, qsizetype maxLength, bool *overLimit)
{
    const QImage image = qvariant_cast<QImage>(data->imageData());
    QBuffer png;
    if (image.isNull() || !png.open(QIODevice::WriteOnly) || !image.save(&png, "PNG"))
        return QString();
    const qsizetype length = kPictureStart.size() + (png.data().size() + 2) / 3 * 4 + kPictureEnd.size();
    if (length > maxLength) {
        *overLimit = true;
        return QString();
    }
    return kPictureStart + QString::fromLatin1(png.data().toBase64()) + kPictureEnd;
}

// The markup for the clipboard's content, as fromMimeData() describes it, up
// to maxLength: beyond, *overLimit and null.
QString markupOf(const QMimeData *data, bool plainTextOnly, qsizetype maxLength, bool *fromText, bool *overLimit)
{
    *fromText = false;
    *overLimit = false;
    if (!data)
        return QString();
    if (!plainTextOnly && data->hasHtml()) {
        const QString cleaned = PastedHtml::clean(data->html(), maxLength, overLimit);
        if (*overLimit || !QStringView(cleaned).trimmed().isEmpty())
            return cleaned;
    }
    if (data->hasText()) {
        const QString text = data->text();
        if (!text.isEmpty()) {
            *fromText = true;
            return PastedHtml::fromPlainText(text, maxLength, overLimit);
        }
    }
    if (!plainTextOnly && data->hasImage()) // in the page itself: the page keeps no file of its own
        return pictureMarkup(data, maxLength, overLimit);
    return QString();
}

} // namespace

namespace PastedHtml {

QString clean(const QString &html, qsizetype maxLength, bool *overLimit)
{
    LimitedMarkup out(html.size(), maxLength);
    const qsizetype n = html.size();
    qsizetype i = 0;
    QString droppedName; // an element dropped with its content, while inside it
    int droppedDepth = 0;
    DataFolderPictures dataFolder;
    while (i < n && !out.isOver()) {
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
                out.append(QLatin1String("&lt;"));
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
        if (start) {
            writeStartTag(out, tag, dataFolder);
        } else if (tag.name != QLatin1String("br") && tag.name != QLatin1String("img")
                   && tag.name != QLatin1String("hr") && tag.name != QLatin1String("wbr")
                   && tag.name != QLatin1String("col")) {
            out.append(QLatin1String("</"));
            out.append(tag.name);
            out.append(QLatin1Char('>'));
        }
    }
    return out.take(overLimit);
}

QString fromPlainText(const QString &text, qsizetype maxLength, bool *overLimit)
{
    LimitedMarkup out(text.size() + text.size() / 8, maxLength);
    qsizetype start = 0;
    while (!out.isOver()) {
        const qsizetype end = PlainTextMarkup::lineEnd(text, start);
        PlainTextMarkup::writeLine(out, QStringView(text).mid(start, end - start));
        if (end == text.size())
            break;
        out.append(QLatin1String("<br>"));
        start = PlainTextMarkup::nextLineStart(text, end);
    }
    return out.take(overLimit);
}

QString fromMimeData(const QMimeData *data, bool plainTextOnly, bool *fromText)
{
    bool text = false;
    bool over = false;
    const QString markup = markupOf(data, plainTextOnly, kNoLimit, &text, &over);
    if (fromText)
        *fromText = text;
    return markup;
}

PageInsert forPage(const QMimeData *data, bool plainTextOnly, qint64 roomBytes)
{
    PageInsert insert;
    bool over = false;
    // A character takes one byte of UTF-8 at least.
    QString markup = markupOf(data, plainTextOnly, qsizetype(qMax<qint64>(roomBytes, 0)), &insert.fromText, &over);
    const qint64 bytes = over ? 0 : markup.toUtf8().size();
    insert.tooLarge = over || (bytes > 0 && bytes > roomBytes);
    if (!insert.tooLarge) {
        insert.markup = std::move(markup);
        insert.bytes = bytes;
    }
    return insert;
}

} // namespace PastedHtml
