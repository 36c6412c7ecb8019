#pragma once
// Plain text as page markup that shows every character as written: "&",
// "<" and ">" are escaped, so nothing in the text is taken for a tag or an
// entity; blanks keep their width (a blank at either end of a line, and
// every other blank of a run, is a no-break space, so that the page folds
// none of them away); tabs sit in a span that keeps white space as it is.
// NUL characters, which no page holds, are left out. Lines end at a line
// feed, a carriage return, or both together.
#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace PlainTextMarkup {

// The end of the line that starts at `from`: its first line feed or carriage
// return, or the end of the text.
qsizetype lineEnd(QStringView text, qsizetype from);
// Where the line after the one that ends at `end` starts (a carriage return
// and a line feed together end one line); the text's size after the last.
qsizetype nextLineStart(QStringView text, qsizetype end);

// Appends the markup of one line (it holds no line end) to `out`, which has
// append() for QLatin1String, QStringView and QChar, and isOver(): writing
// stops as soon as `out` is over its bound, so that the markup of a line too
// long for it is never made whole.
template<class Out>
void writeLine(Out &out, QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && !out.isOver()) {
        const QChar c = line.at(i);
        if (c == QLatin1Char(' ')) {
            qsizetype end = i;
            while (end < line.size() && line.at(end) == QLatin1Char(' '))
                ++end;
            const bool atEdge = i == 0 || end == line.size();
            const qsizetype run = end - i;
            for (qsizetype k = 0; k < run; ++k) {
                const bool hard = atEdge || (run > 1 && k % 2 == 0);
                out.append(hard ? QLatin1String("&nbsp;") : QLatin1String(" "));
            }
            i = end;
            continue;
        }
        if (c == QLatin1Char('\t')) {
            qsizetype end = i;
            while (end < line.size() && line.at(end) == QLatin1Char('\t'))
                ++end;
            out.append(QLatin1String("<span style=\"white-space: pre;\">"));
            out.append(line.mid(i, end - i));
            out.append(QLatin1String("</span>"));
            i = end;
            continue;
        }
        switch (c.unicode()) {
        case '&':
            out.append(QLatin1String("&amp;"));
            break;
        case '<':
            out.append(QLatin1String("&lt;"));
            break;
        case '>':
            out.append(QLatin1String("&gt;"));
            break;
        case 0:
            break;
        default:
            out.append(c);
            break;
        }
        ++i;
    }
}

// A text as a page: each line a paragraph, an empty line an empty paragraph
// (one line high, as the page editor makes it). A line end at the end of the
// text ends the last line; an empty text is an empty page. With maxSize,
// the markup stops once it is longer than maxSize characters (the markup of
// a text is many times the text, and a caller that cannot take more needs
// no more to know it).
QString paragraphs(QStringView text, qsizetype maxSize = -1);

} // namespace PlainTextMarkup
