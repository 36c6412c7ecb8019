#include "base/quotedtext.h"

namespace QuotedText {

QString elided(const QString &writerText, int maxLetters)
{
    QString line;
    line.reserve(qMin(writerText.size(), qsizetype(maxLetters) + 1));
    qsizetype letters = 0;
    for (qsizetype i = 0; i < writerText.size(); ++i) {
        const QChar c = writerText.at(i);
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

} // namespace QuotedText
