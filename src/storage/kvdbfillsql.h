#pragma once
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class KvCategory;
class KvCategoryType;
class KvJournal;
class KvTag;
class KvTypeJournal;

// Reads many rows of the journal database: whole tables into the cache's
// maps, the ids of one owner's association lists, and the aggregate reads
// that spare the cache one statement per entity. A table loader files new
// records in the map it is given (replacing, never deleting, what was filed
// under the same key); an association loader hands each id to the owner's
// add operation, which looks it up in the cache.
class KvDbFillSql
{
public:
    KvDbFillSql() = default;

    // ---- Start-up values ----
    // Empties the map first.
    int fillAllStartupValues(QMap<QString, QString> &map) const;

    // ---- Journal entries, journal types, categories and tags ----
    // Pages of a stored entry; the page count becomes the number of page rows.
    int fillJournalContent(KvJournal *entry) const;
    int fillTagsForJournal(KvJournal *entry) const; // empties the tag list first
    int fillCategoriesForJournal(KvJournal *entry) const;
    int fillBookmarksForJournal(KvJournal *entry) const;
    int fillAllJournals(QMap<int, KvJournal *> &map) const; // empties first
    // The category lists of all the entries not loaded yet, from one read of
    // jnl2cat, in the order each entry's own read would give (categories
    // taken from the given, loaded category map).
    int fillCategoriesForJournals(const QMap<int, KvJournal *> &entries,
                                  const QMap<int, KvCategory *> &categories) const;
    // The same for the tag lists (tags taken from the given, loaded tag map).
    int fillTagsForJournals(const QMap<int, KvJournal *> &entries, const QMap<int, KvTag *> &tags) const;
    int fillAllJournalTypes(QMap<int, KvTypeJournal *> &map) const;
    int fillAllCategories(QMap<int, KvCategory *> &map) const;
    int fillAllCategoryTypes(QMap<int, KvCategoryType *> &map) const;
    int fillAllTags(QMap<int, KvTag *> &byId, QMap<QString, KvTag *> &byText) const;
    // Ids of the stored entries with a page whose content (as read back)
    // contains `text`, case-sensitively.
    QSet<int> findJournalsWithPageText(const QString &text) const;
    // Per tag id, how many stored entries link it, leaving out the entries
    // named in `skipped`.
    // *ok (when given) is false when the links could not be read.
    QHash<int, int> countJournalTagLinks(const QList<int> &skipped, bool *ok = nullptr) const;

    // ---- Prompt, bookmark, contact and place libraries ----

    // ---- To-dos, projects and schedules ----
    // Per tag id, how many stored to-dos link it.
    QHash<int, int> countTodoTagLinks() const;

    // ---- Record templates, records, units and food ----
};
