#include "exchange/plaintextmarkup.h"

namespace {
// Markup written into a string, up to a bound (none when negative).
class Bounded
{
public:
    Bounded(QString &text, qsizetype maxSize)
        : m_text(text)
        , m_maxSize(maxSize)
    {
    }
    bool isOver() const { return m_maxSize >= 0 && m_text.size() > m_maxSize; }
    void append(QLatin1String text) { m_text += text; }
    void append(QStringView text) { m_text += text; }
    void append(QChar c) { m_text += c; }

private:
    QString &m_text;
    qsizetype m_maxSize;
};
} // namespace

namespace PlainTextMarkup {

qsizetype lineEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && text.at(from) != QLatin1Char('\n') && text.at(from) != QLatin1Char('\r'))
        ++from;
    return from;
}

qsizetype nextLineStart(QStringView text, qsizetype end)
{
    if (end >= text.size())
        return text.size();
    const bool crlf =
        text.at(end) == QLatin1Char('\r') && end + 1 < text.size() && text.at(end + 1) == QLatin1Char('\n');
    return end + (crlf ? 2 : 1);
}

QString paragraphs(QStringView text, qsizetype maxSize)
{
    QString html;
    html.reserve(qMin(text.size() + text.size() / 4 + 16, maxSize < 0 ? text.size() * 2 : maxSize + 16));
    Bounded out(html, maxSize);
    for (qsizetype start = 0; start < text.size() && !out.isOver();) {
        const qsizetype end = lineEnd(text, start);
        html += QLatin1String("<p>");
        const qsizetype before = html.size();
        writeLine(out, text.mid(start, end - start));
        // An empty paragraph takes no room on the page: a line break gives it its line.
        if (html.size() == before)
            html += QLatin1String("<br>");
        html += QLatin1String("</p>");
        start = nextLineStart(text, end);
    }
    return html;
}

} // namespace PlainTextMarkup
