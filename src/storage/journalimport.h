#pragma once
#include "storage/kvdbbuffer.h"
#include "storage/rowwriter.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>

class CacheTransaction;

// Journal entries read from exchange files stored as new entries, all in one
// transaction: nothing is stored unless commit() succeeds, and an import that
// is abandoned (a failure, a cancelled reading) leaves the journal database,
// the cache and the entries as they were.
//
// Each entry is stored with its pages, categories, bookmarks, tags and prompt
// under the next free id, which is written into it, whatever id it had.
// Nothing that went since the entry was read is linked: a category or
// bookmark deleted meanwhile leaves its lists, a subtype deleted meanwhile
// (or none that exists) gives way to the default subtype, and a tag deleted
// meanwhile (the tag clean-up) is found or made again by its text.
// Categories an entry is added with by full path are found, or made with
// the categories above them, in the same transaction.
// Tags and bookmarks without an id are made while storing, once per tag text
// and once per URL: a tag in the cache, a bookmark in the default collection
// of the journal's start-up bookmark library. The entry's lists then point to
// the cached tags and bookmarks; the objects it held stay their owner's.
// Statements are prepared once for the whole import, and the connection's
// page cache is raised while the import runs.
class KvDbBuffer::JournalImport
{
public:
    explicit JournalImport(KvDbBuffer &cache);
    ~JournalImport();
    JournalImport(const JournalImport &) = delete;
    JournalImport &operator=(const JournalImport &) = delete;

    bool isActive() const;
    // False when a statement failed; the import can then only be abandoned.
    bool add(KvJournal *entry);
    // The same, linking the entry also to the categories of these full
    // paths: found, or made with the categories above them that the journal
    // lacks. A path no category can be made for (categoryPathNames) links
    // nothing.
    bool add(KvJournal *entry, const QStringList &categoryPaths);
    // The same for an entry the caller frees right after: an abandoned
    // import does not put anything back into it.
    bool addTransient(KvJournal *entry);
    int count() const { return m_count; }
    // The full path of every category made, in the order made.
    QStringList madeCategoryPaths() const { return m_madeCategoryPaths; }
    // A short description of the first failure: the database's words for a
    // statement or the commit it refused.
    QString error() const;
    // Commits, and brings the new entries into the cache's journal map when
    // that map is loaded (entries cached before stay the cached ones).
    bool commit();

private:
    bool store(KvJournal *entry);
    bool prepare();
    bool storeTags(KvJournal *entry, QList<int> *ids);
    bool storeBookmarks(KvJournal *entry, QList<int> *ids);
    bool linkCategoryPaths(KvJournal *entry, const QStringList &paths);
    // The category of a full path, made when the journal lacks it; null on failure.
    KvCategory *categoryFor(const QStringList &names);
    bool run(RowWriter &writer, std::initializer_list<RowWriter::Value> values);
    void raisePageCache();
    void restorePageCache();
    bool fail(const QString &why);

    KvDbBuffer &m_cache;
    std::unique_ptr<CacheTransaction> m_tx;
    std::unique_ptr<RowWriter> m_insertEntry, m_insertPage, m_insertCategory, m_insertBookmark, m_insertTag,
        m_insertPrompt;
    QHash<QString, KvTag *> m_tagsByText;
    QHash<QString, int> m_bookmarksByUrl; // made by this import
    QHash<QString, int> m_categoryIdsByPath; // by full path, filled when a path is first linked
    bool m_categoriesIndexed = false;
    QStringList m_madeCategoryPaths;
    // What an abandoned import puts back into each entry it touched.
    struct Touched
    {
        KvJournal *entry;
        int id;
        int typeId;
        int subtypeId;
        QList<KvTag *> tags;
        QList<KvBookmark *> bookmarks;
        QList<KvCategory *> categories;
    };
    QList<Touched> m_touched;
    QList<int> m_newIds;
    int m_nextId = -1;
    int m_count = 0;
    bool m_prepared = false;
    bool m_failed = false;
    bool m_committed = false;
    QString m_error;
    std::optional<int> m_pageCacheBefore; // set while the import runs with a larger page cache
};
