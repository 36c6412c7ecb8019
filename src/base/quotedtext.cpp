#include "base/quotedtext.h"

#include <QStringList>

namespace {
bool opensIsolate(QChar c)
{
    // LEFT-TO-RIGHT ISOLATE, RIGHT-TO-LEFT ISOLATE, FIRST STRONG ISOLATE
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2068;
}

bool isIsolateMark(QChar c)
{
    return opensIsolate(c) || c == QuotedText::kPopDirectionalIsolate;
}
} // namespace

namespace QuotedText {

QString elided(const QString &writerText, int maxLetters)
{
    QString line;
    line.reserve(qMin(writerText.size(), qsizetype(maxLetters) + 1));
    qsizetype letters = 0;
    for (qsizetype i = 0; i < writerText.size(); ++i) {
        const QChar c = writerText.at(i);
        // The isolates around names inside (a list of names) show nothing:
        // no letters of the count, and never what is cut.
        if (isIsolateMark(c)) {
            line += c;
            continue;
        }
        // A letter outside the basic plane is two code units: never split it.
        const bool pair = c.isHighSurrogate() && i + 1 < writerText.size() && writerText.at(i + 1).isLowSurrogate();
        if (letters == maxLetters) {
            line += QChar(0x2026);
            return line;
        }
        const QChar::Category category = c.category();
        if (!pair
            && (category == QChar::Other_Control || category == QChar::Separator_Line
                || category == QChar::Separator_Paragraph))
            line += QLatin1Char(' ');
        else
            line += c;
        if (pair)
            line += writerText.at(++i);
        ++letters;
    }
    return line;
}

QString isolated(const QString &writerText)
{
    QString shown;
    shown.reserve(writerText.size() + 2);
    shown += kFirstStrongIsolate;
    int open = 0;
    for (const QChar c : writerText) {
        if (opensIsolate(c)) {
            ++open;
        } else if (c == kPopDirectionalIsolate) {
            if (open == 0)
                continue; // would close the name's own isolate
            --open;
        }
        shown += c;
    }
    // Embeddings and overrides left open inside end with the isolates.
    shown += QString(open + 1, kPopDirectionalIsolate);
    return shown;
}

QString named(const QString &writerText, int maxLetters)
{
    return isolated(elided(writerText, maxLetters));
}

QString isolatedPath(const QString &path, const QString &separator)
{
    QStringList parts = path.split(separator);
    for (QString &part : parts) {
        if (!part.isEmpty())
            part = isolated(part);
    }
    return kLeftToRightIsolate + parts.join(separator) + kPopDirectionalIsolate;
}

QString namedPath(const QString &path, const QString &separator, int maxLetters)
{
    return isolatedPath(elided(path, maxLetters), separator);
}

QString withoutIsolates(const QString &shownText)
{
    QString text = shownText;
    text.removeIf(isIsolateMark);
    return text;
}

} // namespace QuotedText
