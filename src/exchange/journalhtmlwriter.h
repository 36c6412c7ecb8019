#pragma once
#include "exchange/entryfiles.h"

// Writes journal entries as HTML files, one per entry (".html"), for
// reading outside the program: "Prompt: " and the prompt followed by "<br>"
// when there is one, then per page a "<p>Page Title: ...</p>" paragraph when
// it has a title, a "<p>Page Description: ...</p>" paragraph when it has a
// description, and the page's own HTML unchanged. The prompt, titles and
// descriptions are writer text and are escaped; nothing else is added.
class JournalHtmlWriter
{
public:
    explicit JournalHtmlWriter(KvDbBuffer &cache);

    void setProgress(ExchangeProgress progress) { m_files.setProgress(std::move(progress)); }
    // See EntryFiles::write for the names and the result.
    int write(const QString &folder, const QList<int> &ids, bool customNames, const QString &prefix);
    ExchangeStatus status() const { return m_files.status(); }
    QStringList writtenFiles() const { return m_files.writtenFiles(); }

    static QByteArray render(const JournalExportEntry &entry);

private:
    EntryFiles m_files;
};
