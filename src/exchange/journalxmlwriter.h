#pragma once
#include "exchange/exchangestatus.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class KvDbBuffer;
class XmlFileWriter;
struct JournalExportEntry;

// Writes journal entries to a journals XML file (root "journals", format
// "Korvel Journal", version "1.0"): per entry its title, date, favourite
// flag, journal type and subtype names, summary and summary mode, prompt,
// pages, bookmarks, categories (by full path) and tags. Ids are not written.
//
// The file is written as it goes, a batch of entries at a time, and takes
// its name only when complete: a failed or cancelled export leaves an
// existing file as it was. The progress callback counts listed ids.
class JournalXmlWriter
{
    Q_DECLARE_TR_FUNCTIONS(JournalXmlWriter)
public:
    explicit JournalXmlWriter(KvDbBuffer &cache);

    void setProgress(ExchangeProgress progress) { m_progress = std::move(progress); }

    // The entries of the list in list order (an id listed twice is written
    // twice; an id without an entry writes nothing). Returns the number of
    // entries written, -1 on failure (status()).
    int write(const QString &path, const QList<int> &ids);
    // Every entry of the journal, in ascending id order.
    int writeAll(const QString &path);

    ExchangeStatus status() const { return m_status; }

private:
    static void writeEntry(XmlFileWriter &xml, const JournalExportEntry &entry);

    KvDbBuffer &m_cache;
    ExchangeProgress m_progress;
    ExchangeStatus m_status;
};
