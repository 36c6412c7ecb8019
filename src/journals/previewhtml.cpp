#include "journals/previewhtml.h"

#include <QCoreApplication>

#include <limits>
#include <vector>

namespace PreviewHtml {
namespace {

inline bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

inline bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

// Whether the view may wrap a line there without breaking a word: a blank,
// or a break put in before.
inline bool isBreak(QChar c)
{
    return isSpace(c) || c == kRunBreak;
}

inline char32_t codePointAt(QStringView s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    return c.unicode();
}

inline bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Whether the character c at i belongs to the one before it, so that
// neither a cut nor a break goes between them: a combining mark (variation
// selectors among them), a skin tone, a joiner and what it joins, the tag
// letters of a flag, the second half of a surrogate pair. (The second
// regional indicator of a flag is the scanner's to tell.)
bool joinsPrevious(QStringView s, qsizetype i, char32_t c)
{
    if (i <= 0)
        return false;
    if (s.at(i).isLowSurrogate())
        return true;
    if (QChar::isMark(c) || c == 0x200D || s.at(i - 1).unicode() == 0x200D)
        return true;
    return (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// The length of the unit of text at i that stays whole: a character
// reference, a surrogate pair, or one code unit.
qsizetype unitAt(QStringView s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c == u'&') {
        qsizetype j = i + 1;
        while (j < s.size() && j - i < 40 && (s.at(j).isLetterOrNumber() || s.at(j) == u'#'))
            ++j;
        if (j < s.size() && s.at(j) == u';' && j > i + 1)
            return j + 1 - i;
    } else if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        return 2;
    }
    return 1;
}

bool sameName(QStringView name, QLatin1String lower)
{
    if (name.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i).toLower() != QLatin1Char(lower.at(i)))
            return false;
    }
    return true;
}

bool isOneOf(QStringView name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names) {
        if (sameName(name, QLatin1String(candidate)))
            return true;
    }
    return false;
}

// Elements that end a line of text: a run of letters does not go on across them.
bool endsALine(QStringView name)
{
    return isOneOf(name, {"p",  "br", "div", "li", "td", "th", "tr", "table", "hr", "pre", "blockquote", "ul",
                          "ol", "dd", "dt",  "dl", "h1", "h2", "h3", "h4",    "h5", "h6",  "body",       "center"});
}

enum class Kind { StartTag, EndTag, Other };

struct Markup
{
    Kind kind = Kind::Other;
    qsizetype end = -1; // -1: it never ends
    QStringView name;
};

class Scanner
{
public:
    Scanner(QStringView html, qsizetype limit, qint64 budget, bool breakRuns)
        : m_s(html)
        , m_limit(limit)
        , m_budget(budget)
        , m_breakRuns(breakRuns)
    {
    }

    // Where the HTML is cut (its size when it is not), and where breaks go
    // before it.
    qsizetype run();
    const std::vector<qsizetype> &breaks() const { return m_breaks; }

private:
    bool startsMarkup(qsizetype at) const;
    Markup markupAt(qsizetype at) const;
    qsizetype tagEnd(qsizetype from) const;
    qsizetype rawTextEnd(qsizetype from, QStringView name) const;
    // Takes the text from `at` up to `end`; false, with m_cut set, where it is cut.
    bool takeText(qsizetype at, qsizetype end);
    qint64 weight() const { return qint64(1) << qMin(m_tables, 20); }

    QStringView m_s;
    qsizetype m_limit;
    qint64 m_budget;
    bool m_breakRuns;
    qint64 m_used = 0;
    int m_tables = 0;          // tables open
    qsizetype m_runLength = 0; // characters since the last place a line may wrap
    qsizetype m_lastBase = -1; // where the last character that stands alone starts
    int m_indicators = 0;      // regional indicators in a row: two make a flag
    bool m_longRun = false;    // whether the run has been broken since its last blank
    qsizetype m_cut = -1;
    std::vector<qsizetype> m_breaks;
};

bool Scanner::startsMarkup(qsizetype at) const
{
    if (m_s.at(at) != u'<' || at + 1 >= m_s.size())
        return false;
    const QChar c = m_s.at(at + 1);
    return isAsciiLetter(c) || c == u'/' || c == u'!' || c == u'?';
}

// After a tag's name: its attributes, whose values in quotes may hold ">".
qsizetype Scanner::tagEnd(qsizetype from) const
{
    for (qsizetype j = from; j < m_s.size(); ++j) {
        const QChar c = m_s.at(j);
        if (c == u'>')
            return j + 1;
        if (c != u'=')
            continue;
        qsizetype k = j + 1;
        while (k < m_s.size() && isSpace(m_s.at(k)))
            ++k;
        if (k < m_s.size() && (m_s.at(k) == u'"' || m_s.at(k) == u'\'')) {
            const qsizetype close = m_s.indexOf(m_s.at(k), k + 1);
            if (close < 0)
                return -1;
            j = close;
        }
    }
    return -1;
}

// The end of an element whose text is not markup: after "</name" and its ">".
qsizetype Scanner::rawTextEnd(qsizetype from, QStringView name) const
{
    for (qsizetype at = from;; at += 2) {
        at = m_s.indexOf(QLatin1String("</"), at);
        if (at < 0)
            return -1;
        const qsizetype after = at + 2 + name.size();
        if (after <= m_s.size() && m_s.mid(at + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0
            && (after == m_s.size() || isSpace(m_s.at(after)) || m_s.at(after) == u'/' || m_s.at(after) == u'>'))
            return tagEnd(after);
    }
}

Markup Scanner::markupAt(qsizetype at) const
{
    Markup m;
    const QStringView rest = m_s.mid(at);
    if (rest.startsWith(u"<!--")) {
        const qsizetype close = m_s.indexOf(QLatin1String("-->"), at + 4);
        m.end = close < 0 ? -1 : close + 3;
        return m;
    }
    if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
        const qsizetype close = m_s.indexOf(u'>', at + 2);
        m.end = close < 0 ? -1 : close + 1;
        return m;
    }
    const bool endTag = rest.startsWith(u"</");
    const qsizetype nameBegin = at + (endTag ? 2 : 1);
    qsizetype nameEnd = nameBegin;
    while (nameEnd < m_s.size() && !isSpace(m_s.at(nameEnd)) && m_s.at(nameEnd) != u'/' && m_s.at(nameEnd) != u'>')
        ++nameEnd;
    m.kind = endTag ? Kind::EndTag : Kind::StartTag;
    m.name = m_s.mid(nameBegin, nameEnd - nameBegin);
    m.end = tagEnd(nameEnd);
    // Their text is no markup: the element is one part.
    if (!endTag && m.end > 0 && isOneOf(m.name, {"script", "style", "title", "textarea", "xmp"}))
        m.end = rawTextEnd(m.end, m.name);
    return m;
}

bool Scanner::takeText(qsizetype at, qsizetype end)
{
    for (qsizetype i = at; i < end;) {
        const qsizetype length = unitAt(m_s, i);
        const bool reference = length > 2;
        const char32_t c = reference ? char32_t(u'&') : codePointAt(m_s, i);
        bool joins = !reference && joinsPrevious(m_s, i, c);
        if (isRegionalIndicator(c)) {
            joins = m_indicators % 2 == 1;
            ++m_indicators;
        } else if (!joins) {
            m_indicators = 0;
        }
        const bool breaks = !reference && isBreak(m_s.at(i));
        const qint64 cost = weight() * (c < kSimpleBelow ? 1 : kComplexCost) * (m_longRun && !breaks ? 2 : 1);
        if (i + length > m_limit || m_used + cost > m_budget) {
            // Not between a character and what belongs to it.
            m_cut = joins && m_lastBase >= 0 ? m_lastBase : i;
            return false;
        }
        m_used += cost;
        if (breaks) {
            m_runLength = 0;
            m_longRun = false;
        } else {
            // A break waits for a character that stands alone, but not
            // for ever: a run of marks is no word either.
            if (m_runLength >= kMaxUnbrokenRun && (!joins || m_runLength >= 2 * kMaxUnbrokenRun)) {
                if (m_breakRuns)
                    m_breaks.push_back(i);
                m_runLength = 0;
                m_longRun = true;
                joins = false; // as good a place for a cut as for a break
            }
            ++m_runLength;
        }
        if (!joins)
            m_lastBase = i;
        i += length;
    }
    return true;
}

qsizetype Scanner::run()
{
    const qsizetype n = m_s.size();
    qsizetype i = 0;
    while (i < n) {
        if (!startsMarkup(i)) {
            qsizetype end = i + 1;
            while ((end = m_s.indexOf(u'<', end)) >= 0 && !startsMarkup(end))
                ++end;
            if (end < 0)
                end = n;
            if (!takeText(i, end))
                return m_cut;
            i = end;
            continue;
        }
        if (i >= m_limit)
            return i;
        const Markup markup = markupAt(i);
        if (markup.end < 0)
            return i; // it would hide everything after it: nothing of it is shown
        if (markup.kind == Kind::StartTag) {
            const qint64 cost = kTagCost * weight();
            if (m_used + cost > m_budget)
                return i;
            m_used += cost;
            if (sameName(markup.name, QLatin1String("table")))
                ++m_tables;
        } else if (markup.kind == Kind::EndTag && m_tables > 0 && sameName(markup.name, QLatin1String("table"))) {
            --m_tables;
        }
        if (markup.kind != Kind::Other && endsALine(markup.name)) {
            m_runLength = 0;
            m_longRun = false;
        }
        i = markup.end;
    }
    return n;
}

} // namespace

qsizetype cutPoint(const QString &html, qsizetype limit)
{
    if (html.size() <= limit)
        return html.size();
    return Scanner(html, limit, std::numeric_limits<qint64>::max(), false).run();
}

QString pagePreview(const QString &html, qsizetype limit)
{
    Scanner scanner(html, limit, kLayoutBudget, true);
    const qsizetype cut = scanner.run();
    QString shown;
    shown.reserve(cut + qsizetype(scanner.breaks().size()) + 160);
    qsizetype from = 0;
    for (const qsizetype at : scanner.breaks()) {
        if (at >= cut)
            break;
        shown += QStringView(html).mid(from, at - from);
        shown += kRunBreak;
        from = at;
    }
    shown += QStringView(html).mid(from, cut - from);
    if (cut >= html.size())
        return shown;
    return shown
           + QStringLiteral("<p><i>%1</i></p>")
                 .arg(QCoreApplication::translate("PreviewHtml",
                                                  "The preview shows the beginning of this page. Open the entry "
                                                  "to read all of it."));
}

} // namespace PreviewHtml
