#pragma once
#include "model/kvjournal.h"

#include <QHash>
#include <QList>
#include <QString>

class KvBookmark;
class KvCategory;
class KvDbBuffer;
class KvTag;

// One journal entry as an export writes it: the row, the prompt, every page
// (the held ones after the first ten too) and the entry's bookmarks,
// categories and tags (cached entities).
struct JournalExportEntry
{
    using Page = KvJournal::Page;
    int id = 0;
    QString title;
    QString date;
    bool favorite = false;
    QString typeName;
    QString subtypeName;
    QString summary;
    JournalSummaryType summaryType = JST_FIRST;
    QString prompt;
    QList<Page> pages;
    QList<KvBookmark *> bookmarks;
    QList<KvCategory *> categories;
    QList<KvTag *> tags;
};

// Reads the entries of an export of many, in the order of the id list, a
// batch at a time: the rows through the cache (an entry not cached is read
// and stays cached, as a look-up by id leaves it), the pages, prompts and
// links with one statement per batch and kind, without filing pages in the
// cache. An entry whose pages, prompt or lists the cache holds already is
// taken as the cache holds it, edits not yet saved included. So an export of
// 100,000 entries holds one batch of pages at a time.
class JournalExportSource
{
public:
    JournalExportSource(KvDbBuffer &cache, const QList<int> &ids, int batchSize = 200);

    // The next listed entry that exists (an id listed twice comes twice);
    // false at the end of the list or when a read failed (ok() tells).
    bool next(JournalExportEntry *entry);
    bool ok() const { return m_ok; }
    // Ids of the list handled so far, found or not.
    int position() const { return m_position; }

private:
    struct Stored
    {
        QList<JournalExportEntry::Page> pages;
        QString prompt;
        QString summary;
        QList<int> bookmarks;
        QList<int> categories;
        QList<int> tags;
    };
    bool readBatch();

    KvDbBuffer &m_cache;
    QList<int> m_ids;
    int m_batchSize;
    int m_position = 0;
    int m_batchEnd = 0;
    QHash<int, Stored> m_stored;
    bool m_ok = true;
};
