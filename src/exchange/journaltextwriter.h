#pragma once
#include "exchange/entryfiles.h"

// Writes journal entries as plain-text files, one per entry (".txt"), for
// reading outside the program: "Prompt: " and the prompt on a line when there
// is one, then per page "\nPage Title: " and its title on a line when it has
// one, and the page's text (its HTML as plain text) on a line when it has
// content. Page descriptions, dates, tags and the rest are not written.
// The HTML is read as data: nothing it names (pictures, links) is loaded.
class JournalTextWriter
{
public:
    explicit JournalTextWriter(KvDbBuffer &cache);

    void setProgress(ExchangeProgress progress) { m_files.setProgress(std::move(progress)); }
    // See EntryFiles::write for the names and the result.
    int write(const QString &folder, const QList<int> &ids, bool customNames, const QString &prefix);
    ExchangeStatus status() const { return m_files.status(); }
    QStringList writtenFiles() const { return m_files.writtenFiles(); }

    // The plain text of a page's HTML: a line for each line the page shows
    // (a line break that ends a paragraph starts no line).
    static QString plainText(const QString &html);
    static QByteArray render(const JournalExportEntry &entry);

private:
    EntryFiles m_files;
};
