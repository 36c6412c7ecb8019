#include "model/kvcategory.h"
#include "model/kvcategorytype.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/journalrows.h"
#include "storage/kvdbbuffer.h"
#include "storage/kvdbfillsql.h"
#include "storage/pagesearch.h"
#include "storage/storedpagesearch.h"
#include "storage/rowreader.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

#include <algorithm>
#include <vector>

int KvDbFillSql::fillJournalContent(KvJournal *entry) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillJournalContent...";
    if (!entry)
        return 0;
    if (entry->getId() <= 0)
        return entry->getPageCount();
    return JournalRows::readPages(entry);
}

int KvDbFillSql::fillTagsForJournal(KvJournal *entry) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillTagsForJournal...";
    entry->clearTagAssociations();
    return SqlExec::forEachId(QStringLiteral("SELECT tag_id FROM jnl2tag WHERE jnl_id = ?"), {entry->getId()},
                              [entry](int id) { entry->addTagAssociation(id); });
}

int KvDbFillSql::fillCategoriesForJournal(KvJournal *entry) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForJournal...";
    return SqlExec::forEachId(QStringLiteral("SELECT cat_id FROM jnl2cat WHERE jnl_id = ?"), {entry->getId()},
                              [entry](int id) { entry->addCategoryAssociation(id); });
}

int KvDbFillSql::fillBookmarksForJournal(KvJournal *entry) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillBookmarksForJournal...";
    return SqlExec::forEachId(QStringLiteral("SELECT bookmark_id FROM jnl2bookmark WHERE jnl_id = ?"),
                              {entry->getId()}, [entry](int id) { entry->addBookmarkAssociation(id); });
}

int KvDbFillSql::fillAllJournals(QMap<int, KvJournal *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllJournals...";
    map.clear();
    // Read in table order: the map sorts by id, and following the date index
    // would visit the rows at random.
    RowReader row(QStringLiteral("SELECT %1 FROM jnls").arg(QLatin1String(JournalRows::kListColumns)));
    int rows = 0;
    while (row.next()) {
        KvJournal *entry = JournalRows::journalFromListRow(row);
        map.insert(map.cend(), entry->getId(), entry); // rows come in ascending id order

        ++rows;
    }
    return rows;
}

int KvDbFillSql::fillAllJournals(QMap<int, KvJournal *> &map, const QMap<int, KvCategory *> &categories,
                                 const std::function<KvJournal *(KvJournal *)> &file) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllJournals...";
    map.clear();
    // Every entry's categories first, grouped by entry, each group in the
    // order the entry's own read gives (as fillCategoriesForJournals).
    struct Link
    {
        int entry;
        int target;
    };
    std::vector<Link> links;
    RowReader linkRow(QStringLiteral("SELECT jnl_id, cat_id FROM jnl2cat"));
    while (linkRow.next())
        links.push_back({linkRow.intAt(0), linkRow.intAt(1)});
    // Lists a failed read would leave incomplete are read again, each on its
    // own, when they are next asked for.
    const bool linksRead = linkRow.isOk();
    std::stable_sort(links.begin(), links.end(), [](const Link &a, const Link &b) { return a.entry < b.entry; });

    RowReader row(QStringLiteral("SELECT %1 FROM jnls").arg(QLatin1String(JournalRows::kListColumns)));
    int rows = 0;
    while (row.next()) {
        KvJournal *entry = JournalRows::journalFromListRow(row);
        const int id = entry->getId();
        if (linksRead) {
            auto link = std::lower_bound(links.cbegin(), links.cend(), id,
                                         [](const Link &l, int entryId) { return l.entry < entryId; });
            for (; link != links.cend() && link->entry == id; ++link)
                entry->addCategoryAssociation(categories.value(link->target));
            entry->setCategoriesRetrieved(true);
        }
        map.insert(map.cend(), id, file(entry)); // rows come in ascending id order
        ++rows;
    }
    return rows;
}

namespace {
// One read of a whole link table into the lists of the entries that have not
// loaded theirs; the rows of each entry come in the order of its own read.
template<class T>
int fillLinksForJournals(const QString &sql, const QMap<int, KvJournal *> &entries, const QMap<int, T *> &targets,
                         bool (KvJournal::*retrieved)() const, void (KvJournal::*add)(T *),
                         void (KvJournal::*reserve)(qsizetype), void (KvJournal::*setRetrieved)(bool))
{
    QHash<int, KvJournal *> byId; // hashed: one ordered-map search per link row would dominate
    byId.reserve(entries.size());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value() && !(it.value()->*retrieved)())
            byId.insert(it.key(), it.value());
    }
    if (byId.isEmpty())
        return 0;
    QHash<int, T *> targetById;
    targetById.reserve(targets.size());
    for (auto it = targets.cbegin(); it != targets.cend(); ++it)
        targetById.insert(it.key(), it.value());

    // The links in table order, then grouped by entry (keeping that order),
    // so that each entry's list is made at its size at once.
    struct Link
    {
        int entry;
        int target;
    };
    std::vector<Link> links;
    RowReader row(sql);
    while (row.next())
        links.push_back({row.intAt(0), row.intAt(1)});
    std::stable_sort(links.begin(), links.end(), [](const Link &a, const Link &b) { return a.entry < b.entry; });
    for (auto run = links.cbegin(); run != links.cend();) {
        const auto end = std::find_if(run, links.cend(), [id = run->entry](const Link &l) { return l.entry != id; });
        if (KvJournal *entry = byId.value(run->entry)) {
            (entry->*reserve)(end - run);
            for (auto link = run; link != end; ++link)
                (entry->*add)(targetById.value(link->target));
        }
        run = end;
    }
    // Lists a failed read left incomplete are read again, each on its own,
    // when they are next asked for.
    for (KvJournal *entry : std::as_const(byId)) {
        if (row.isOk())
            (entry->*setRetrieved)(true);
    }
    return int(links.size());
}
} // namespace

int KvDbFillSql::fillCategoriesForJournals(const QMap<int, KvJournal *> &entries,
                                           const QMap<int, KvCategory *> &categories) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillCategoriesForJournals...";
    return fillLinksForJournals<KvCategory>(QStringLiteral("SELECT jnl_id, cat_id FROM jnl2cat"), entries, categories,
                                            &KvJournal::categoriesRetrieved, &KvJournal::addCategoryAssociation,
                                            &KvJournal::reserveCategoryAssociations,
                                            &KvJournal::setCategoriesRetrieved);
}

int KvDbFillSql::fillTagsForJournals(const QMap<int, KvJournal *> &entries, const QMap<int, KvTag *> &tags) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillTagsForJournals...";
    return fillLinksForJournals<KvTag>(QStringLiteral("SELECT jnl_id, tag_id FROM jnl2tag"), entries, tags,
                                       &KvJournal::tagsRetrieved, &KvJournal::addTagAssociation,
                                       &KvJournal::reserveTagAssociations, &KvJournal::setTagsRetrieved);
}

int KvDbFillSql::fillSummariesForJournals(const QMap<int, KvJournal *> &entries) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillSummariesForJournals...";
    const bool allRead = std::all_of(entries.cbegin(), entries.cend(),
                                     [](const KvJournal *entry) { return !entry || entry->summaryRetrieved(); });
    if (allRead)
        return 0;
    // Read first, set after: a read that fails half-way sets none.
    QHash<int, QString> summaries;
    RowReader row(QStringLiteral("SELECT jnl_id, jnl_summary FROM jnls"));
    while (row.next()) {
        const auto entry = entries.constFind(row.intAt(0));
        if (entry != entries.cend() && *entry && !(*entry)->summaryRetrieved())
            summaries.insert(row.intAt(0), KvDbBuffer::dbdecode(row.textAt(1)));
    }
    if (!row.isOk())
        return 0;
    for (auto it = summaries.cbegin(); it != summaries.cend(); ++it)
        entries.value(it.key())->setSummary(it.value());
    return int(summaries.size());
}

int KvDbFillSql::fillAllJournalTypes(QMap<int, KvTypeJournal *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllJournalTypes...";
    return RowReader::readInto(
        map, QStringLiteral("SELECT type_id, type_name, type_description, icon, parent_id, system_use FROM jnl_type"),
        [](const RowReader &row) {
            return new KvTypeJournal(row.intAt(0), row.intAt(4), row.textAt(1), row.textAt(2), row.textAt(3),
                                     row.intAt(5) != 0);
        });
}

int KvDbFillSql::fillAllCategories(QMap<int, KvCategory *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllCategories...";
    return RowReader::readInto(
        map, QStringLiteral("SELECT cat_id, cat_parent, cat_name, cat_desc, cat_image FROM cats ORDER BY cat_name"),
        [](const RowReader &row) {
            return new KvCategory(row.intAt(0), row.textAt(2), row.textAt(3), row.textAt(4), row.intAt(1));
        });
}

int KvDbFillSql::fillAllCategoryTypes(QMap<int, KvCategoryType *> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllCategoryTypes...";
    return RowReader::readInto(map,
                               QStringLiteral("SELECT ctype_id, ctype_parent_id, ctype_name, ctype_perm_name, "
                                              "ctype_desc, ctype_image FROM cat_types ORDER BY ctype_name"),
                               [](const RowReader &row) {
                                   return new KvCategoryType(row.intAt(0), row.textAt(2), row.textAt(3),
                                                             row.textAt(4), row.textAt(5), row.intAt(1));
                               });
}

int KvDbFillSql::fillAllTags(QMap<int, KvTag *> &byId, QMap<QString, KvTag *> &byText) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllTags...";
    return RowReader::readInto(
        byId,
        QStringLiteral("SELECT tag_id, tag_content, tag_jnl_count, tag_todo_count FROM tag ORDER BY tag_content"),
        [&byText](const RowReader &row) {
            auto *tag = new KvTag(row.intAt(0), row.textAt(1), row.intAt(2), row.intAt(3));
            byText.insert(tag->getText(), tag);
            return tag;
        });
}

namespace {

// The entries with more stored pages than an entry shows: they hold the
// rest back (JournalRows::readPages).
QSet<int> entriesHoldingPagesBack()
{
    QSet<int> ids;
    RowReader row(QStringLiteral("SELECT jnl_id FROM jnl2page GROUP BY jnl_id HAVING count(*) > ?"),
                  {KvJournal::kMaxPages});
    while (row.next())
        ids.insert(row.intAt(0));
    return ids;
}

// Whether a page the editor shows of the entry holds the needle: one of the
// first ten in page order, as JournalRows::readPages takes them. Pages that
// cannot be read leave the entry found.
bool shownPageMatches(int id, const PageSearch &search)
{
    RowReader row(QStringLiteral("SELECT page_order, page_content FROM jnl2page WHERE jnl_id = ? ORDER BY rowid"),
                  {id});
    QList<JournalRows::PageRow> rows;
    while (row.next())
        rows.append({row.intAt(0), {QString(), QString(), row.textAt(1)}});
    if (!row.isOk())
        return true;
    JournalRows::sortByPageOrder(rows);
    for (qsizetype i = 0; i < rows.size() && i < KvJournal::kMaxPages; ++i) {
        if (search.matches(rows.at(i).page.content))
            return true;
    }
    return false;
}

} // namespace

QSet<int> KvDbFillSql::findJournalsWithPageText(const QString &text) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::findJournalsWithPageText...";
    const QString needle = text.isNull() ? QStringLiteral("") : text; // a null text would bind as NULL
    const PageSearch search(needle);
    // Every stored page is looked at, whatever its number (a journal from
    // elsewhere may number pages from below 0)...
    QSet<int> ids;
    if (std::optional<QSet<int>> found = StoredPageSearch::findEntries(needle)) {
        ids = *found;
    } else if (PageSearch::install()) {
        // One pass over the stored pages inside the database.
        RowReader row(QStringLiteral("SELECT DISTINCT jnl_id FROM jnl2page WHERE page_contains(page_content, ?)"),
                      {needle});
        while (row.next())
            ids.insert(row.intAt(0));
    } else {
        RowReader row(QStringLiteral("SELECT jnl_id, page_content FROM jnl2page"));
        while (row.next()) {
            if (search.matches(row.textAt(1)))
                ids.insert(row.intAt(0));
        }
    }
    // ... and then, of the few entries with pages held back, only the pages
    // the editor shows.
    if (!ids.isEmpty()) {
        for (int id : entriesHoldingPagesBack()) {
            if (ids.contains(id) && !shownPageMatches(id, search))
                ids.remove(id);
        }
    }
    return ids;
}

QHash<int, int> KvDbFillSql::countJournalTagLinks(const QList<int> &skipped, bool *ok) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::countJournalTagLinks...";
    return countTagLinks("jnl2tag", "jnls", "jnl_id", skipped, ok);
}
