#include "journals/highlighter.h"

namespace {
// Index of the first character at or after `from` for which `stop` holds;
// the line's length when there is none.
template<typename Pred>
int findFirst(const QString &text, int from, Pred stop)
{
    const int length = text.length();
    while (from < length && !stop(text.at(from)))
        ++from;
    return from;
}

// End (exclusive) of a run that reaches through the first `c` from `from`,
// or to the end of the line; *found tells which.
int throughChar(const QString &text, int from, QChar c, bool *found)
{
    const int at = text.indexOf(c, from);
    *found = at >= 0;
    return *found ? at + 1 : text.length();
}
} // namespace

Highlighter::Highlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    m_colours.insert(Doctype, QColor(192, 192, 192));
    m_colours.insert(Entity, QColor(128, 128, 128));
    m_colours.insert(Tag, QColor(136, 18, 128));
    m_colours.insert(Comment, QColor(35, 110, 37));
    m_colours.insert(AttributeName, QColor(153, 69, 0));
    m_colours.insert(AttributeValue, QColor(36, 36, 170));
}

void Highlighter::colour(int start, int count, Construct construct)
{
    if (count > 0)
        setFormat(start, count, m_colours.value(construct));
}

void Highlighter::highlightBlock(const QString &text)
{
    int state = previousBlockState();
    if (state < InDoctype || state > BeforeValue)
        state = InText;
    int pos = 0;
    const int length = text.length();
    bool found = false;

    while (pos < length) {
        const QChar c = text.at(pos);
        switch (state) {
        case InDoctype: {
            const int end = throughChar(text, pos, QLatin1Char('>'), &found);
            colour(pos, end - pos, Doctype);
            pos = end;
            if (found)
                state = InText;
            break;
        }
        case InComment: {
            const int close = text.indexOf(QLatin1String("-->"), pos);
            const int end = close >= 0 ? close + 3 : length;
            colour(pos, end - pos, Comment);
            pos = end;
            if (close >= 0)
                state = InText;
            break;
        }
        case TagOpened:
            if (c == QLatin1Char('>')) {
                ++pos;
                state = InText;
            } else if (c.isSpace()) {
                ++pos;
            } else {
                state = InTagName;
            }
            break;
        case InTagName: {
            const int stop = findFirst(text, pos, [](QChar ch) { return ch.isSpace() || ch == QLatin1Char('>'); });
            if (stop == length) {
                colour(pos, length - pos, Tag);
                pos = length;
            } else if (text.at(stop) == QLatin1Char('>')) {
                colour(pos, stop + 1 - pos, Tag);
                pos = stop + 1;
                state = InText;
            } else {
                colour(pos, stop - pos, Tag);
                pos = stop;
                state = InsideTag;
            }
            break;
        }
        case InsideTag:
            if (c == QLatin1Char('>')) {
                ++pos;
                state = InText;
            } else if (c == QLatin1Char('/') || c.isSpace()) {
                ++pos;
            } else {
                state = InAttributeName;
            }
            break;
        case InAttributeName: {
            const int stop = findFirst(text, pos, [](QChar ch) {
                return ch == QLatin1Char('=') || ch == QLatin1Char('/') || ch == QLatin1Char('>');
            });
            if (stop == length) {
                colour(pos, length - pos, AttributeName);
                pos = length;
                break;
            }
            colour(pos, stop + 1 - pos, AttributeName);
            pos = stop + 1;
            const QChar ender = text.at(stop);
            state = ender == QLatin1Char('=') ? BeforeValue : ender == QLatin1Char('/') ? InsideTag : InText;
            break;
        }
        case BeforeValue:
            if (c.isSpace()) {
                ++pos;
            } else if (c == QLatin1Char('\'')) {
                ++pos;
                state = InSingleQuotedValue;
            } else if (c == QLatin1Char('"')) {
                ++pos;
                state = InDoubleQuotedValue;
            } else {
                const int end = findFirst(text, pos, [](QChar ch) {
                    return ch.isSpace() || ch == QLatin1Char('/') || ch == QLatin1Char('>');
                });
                colour(pos, end - pos, AttributeValue);
                pos = end;
                state = InsideTag;
            }
            break;
        case InSingleQuotedValue:
        case InDoubleQuotedValue: {
            const QChar quote = state == InSingleQuotedValue ? QLatin1Char('\'') : QLatin1Char('"');
            const int end = throughChar(text, pos, quote, &found);
            colour(pos, end - pos, AttributeValue);
            pos = end;
            state = InsideTag; // an unclosed value ends with its line
            break;
        }
        default: // text between tags
            if (c == QLatin1Char('<')) {
                if (text.mid(pos, 4) == QLatin1String("<!--"))
                    state = InComment;
                else if (text.mid(pos, 9).toUpper() == QLatin1String("<!DOCTYPE"))
                    state = InDoctype;
                else
                    state = TagOpened;
            } else if (c == QLatin1Char('&')) {
                const int end = throughChar(text, pos, QLatin1Char(';'), &found);
                colour(pos, end - pos, Entity);
                pos = end;
            } else {
                ++pos;
            }
            break;
        }
    }
    setCurrentBlockState(state);
}
