#include "exchange/journaltextwriter.h"
#include "storage/journalexportsource.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

namespace {
// A rich-text document that loads no resource: a page's pictures and style
// sheets are never read from files or the network while its text is taken.
class DataOnlyDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};
}

JournalTextWriter::JournalTextWriter(KvDbBuffer &cache)
    : m_files(cache, QStringLiteral(".txt"))
{
}

int JournalTextWriter::write(const QString &folder, const QList<int> &ids, bool customNames, const QString &prefix)
{
    return m_files.write(folder, ids, customNames, prefix, &JournalTextWriter::render);
}

QString JournalTextWriter::plainText(const QString &html)
{
    DataOnlyDocument document;
    document.setHtml(html);
    // A line break that ends a paragraph starts no line on the page: it gives
    // an empty paragraph its height ("<p><br></p>", an empty line as the
    // page editor makes it) or does nothing. It goes, so that each line the
    // page shows is one line of the text.
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().endsWith(QChar::LineSeparator)) {
            cursor.setPosition(block.position() + block.length() - 2);
            cursor.deleteChar();
        }
    }
    return document.toPlainText();
}

QByteArray JournalTextWriter::render(const JournalExportEntry &entry)
{
    QString text;
    if (!entry.prompt.isEmpty())
        text += QStringLiteral("Prompt: ") + entry.prompt + QLatin1Char('\n');
    for (const JournalExportEntry::Page &page : entry.pages) {
        if (!page.title.isEmpty())
            text += QStringLiteral("\nPage Title: ") + page.title + QLatin1Char('\n');
        if (!page.content.isEmpty())
            text += plainText(page.content) + QLatin1Char('\n');
    }
    return text.toUtf8();
}
