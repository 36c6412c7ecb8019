#include "exchange/csvrecords.h"

namespace {
bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The index after the line end at `i` (a carriage return and line feed count as one).
qsizetype afterLineEnd(QStringView text, qsizetype i)
{
    if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
        return i + 2;
    return i + 1;
}
} // namespace

bool CsvRecords::parse(QStringView text)
{
    m_records.clear();
    m_errorLine = m_errorColumn = 0;
    const qsizetype n = text.size();
    const QChar quote(QLatin1Char('"'));
    const QChar comma(QLatin1Char(','));
    qsizetype i = 0;
    qsizetype lineStart = 0;
    qint64 line = 1;
    while (i < n) {
        qsizetype blank = i;
        while (blank < n && (text.at(blank) == QLatin1Char(' ') || text.at(blank) == QLatin1Char('\t')))
            ++blank;
        if (blank == n)
            break;
        if (isLineEnd(text.at(blank))) {
            i = lineStart = afterLineEnd(text, blank);
            ++line;
            continue;
        }
        Record record{{}, line, {}};
        while (true) {
            const bool quoted = i < n && text.at(i) == quote;
            record.starts.append({line, i - lineStart + (quoted ? 2 : 1)});
            QString field;
            if (quoted) {
                const qint64 openLine = line;
                const qint64 openColumn = i - lineStart + 1;
                bool closed = false;
                ++i;
                while (i < n && !closed) {
                    const QChar c = text.at(i);
                    if (c == quote && i + 1 < n && text.at(i + 1) == quote) {
                        field += quote;
                        i += 2;
                    } else if (c == quote) {
                        closed = true;
                        ++i;
                    } else if (isLineEnd(c)) {
                        const qsizetype next = afterLineEnd(text, i);
                        field += text.mid(i, next - i);
                        i = lineStart = next;
                        ++line;
                    } else {
                        field += c;
                        ++i;
                    }
                }
                if (!closed) {
                    m_records.clear();
                    m_errorLine = openLine;
                    m_errorColumn = openColumn;
                    return false;
                }
            }
            const qsizetype start = i;
            while (i < n && text.at(i) != comma && !isLineEnd(text.at(i)))
                ++i;
            field += text.mid(start, i - start);
            record.fields.append(field);
            if (i < n && text.at(i) == comma) {
                ++i;
                continue;
            }
            if (i < n) {
                i = lineStart = afterLineEnd(text, i);
                ++line;
            }
            break;
        }
        m_records.append(std::move(record));
    }
    return true;
}
