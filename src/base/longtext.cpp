#include "base/longtext.h"

namespace {

bool endsLine(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
           || c == QChar::ParagraphSeparator;
}

// Where a cut at `at` falls: moved back before a letter outside the basic
// plane that it would split.
qsizetype wholeLetters(const QString &text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

// The length of the longest beginning that fits a screenful.
qsizetype screenLength(const QString &text)
{
    const qsizetype end = qMin(text.size(), LongText::kScreenLetters);
    qsizetype lines = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const bool crlf = text.at(i) == QLatin1Char('\n') && i > 0 && text.at(i - 1) == QLatin1Char('\r');
        if (endsLine(text.at(i)) && !crlf && ++lines == LongText::kScreenLines)
            return i;
    }
    return wholeLetters(text, end);
}

} // namespace

namespace LongText {

bool fitsScreen(const QString &text)
{
    if (text.size() < kScreenLines)
        return true;
    return screenLength(text) == text.size();
}

QString screenful(const QString &text)
{
    const qsizetype length = screenLength(text);
    if (length == text.size())
        return text;
    return text.left(length) + kCutMark;
}

qsizetype boxTakes(const QString &text)
{
    if (text.size() <= kParagraphLetters)
        return text.size();
    const qsizetype end = qMin(text.size(), kBoxLetters);
    qsizetype paragraphStart = 0;
    for (qsizetype i = 0; i < end; ++i) {
        // A box lays out a paragraph at a time, and all of it at each key;
        // a line separator breaks a line within its paragraph.
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator)
            paragraphStart = i + 1;
        else if (i - paragraphStart >= kParagraphLetters)
            return wholeLetters(text, i);
    }
    return wholeLetters(text, end);
}

QString boxPart(const QString &text)
{
    const qsizetype length = boxTakes(text);
    if (length == text.size())
        return text;
    return text.left(length) + kCutMark;
}

} // namespace LongText
