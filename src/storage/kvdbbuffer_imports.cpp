// The store side of the imports from exchange files: journal entries,
// categories, prompts from a comma-delimited file and record templates. Each
// import is one transaction: all or nothing.
#include "base/quotedtext.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcollectionprompt.h"
#include "model/kvjournal.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvprompt.h"
#include "model/kvtag.h"
#include "model/rclabeltie.h"
#include "model/rcmeta.h"
#include "model/rcvalue.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "storage/cachetransaction.h"
#include "storage/freshids.h"
#include "storage/journalimport.h"
#include "storage/kvdbbuffer.h"
#include "storage/rcstores.h"
#include "storage/rowwriter.h"
#include "storage/writevalues.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

// ---- Journal entries ----

KvDbBuffer::JournalImport::JournalImport(KvDbBuffer &cache)
    : m_cache(cache)
    , m_tx(std::make_unique<CacheTransaction>(cache.m_keeper))
{
}

KvDbBuffer::JournalImport::~JournalImport()
{
    if (!m_committed) {
        m_tx.reset(); // rolls back the database and the cache's maps
        for (auto it = m_touched.crbegin(); it != m_touched.crend(); ++it) {
            it->entry->setId(it->id);
            it->entry->setJournalTypeId(it->typeId);
            it->entry->setJournalSubtypeId(it->subtypeId);
            it->entry->setTags(&it->tags);
            it->entry->setBookmarks(&it->bookmarks);
            it->entry->setCategories(&it->categories);
        }
    }
    restorePageCache();
}

namespace {
// A large import writes the indexes of the link tables all over (tags and
// categories in any order): with SQLite's small default page cache their
// pages are written out and read back again and again. An import runs with
// at least this much cache, given back when it ends.
const int kImportPageCacheKiB = 32 * 1024;

int pragmaValue(QSqlDatabase &db, const char *pragma)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA ") + QLatin1String(pragma)) && query.next() ? query.value(0).toInt() : 0;
}
} // namespace

void KvDbBuffer::JournalImport::raisePageCache()
{
    QSqlDatabase db = QSqlDatabase::database();
    const int setting = pragmaValue(db, "cache_size"); // pages, or KiB when negative
    const qint64 kib = setting < 0 ? -qint64(setting) : qint64(setting) * pragmaValue(db, "page_size") / 1024;
    if (kib >= kImportPageCacheKiB)
        return;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kImportPageCacheKiB)))
        m_pageCacheBefore = setting;
}

void KvDbBuffer::JournalImport::restorePageCache()
{
    if (!m_pageCacheBefore)
        return;
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("PRAGMA cache_size = %1").arg(*m_pageCacheBefore));
}

bool KvDbBuffer::JournalImport::isActive() const
{
    return m_tx && m_tx->isActive() && !m_failed && !m_committed;
}

bool KvDbBuffer::JournalImport::fail(const QString &why)
{
    if (!m_failed)
        m_error = why;
    m_failed = true;
    return false;
}

bool KvDbBuffer::JournalImport::run(RowWriter &writer, std::initializer_list<RowWriter::Value> values)
{
    return writer.run(values) || fail(writer.error());
}

bool KvDbBuffer::JournalImport::prepare()
{
    const auto prepared = [this](std::unique_ptr<RowWriter> &writer, const char *sql) {
        writer = std::make_unique<RowWriter>(sql);
        return writer->isOk() || fail(writer->error());
    };
    m_prepared = true;
    raisePageCache();
    m_nextId = FreshIds::next(QStringLiteral("jnls"), QStringLiteral("jnl_id"));
    if (m_nextId < 1)
        return fail(QStringLiteral("The journal entries cannot be read."));
    // Tags by text, the lowest id first.
    for (KvTag *tag : m_cache.getAllTags()) {
        if (tag && !m_tagsByText.contains(tag->getText()))
            m_tagsByText.insert(tag->getText(), tag);
    }
    return prepared(m_insertEntry, "INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, jnl_date, "
                                   "type_id, favorite) VALUES (?, ?, ?, ?, ?, ?, ?)")
           && prepared(m_insertPage, "INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, "
                                     "page_order) VALUES (?, ?, ?, ?, ?)")
           && prepared(m_insertCategory, "INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (?, ?)")
           && prepared(m_insertBookmark, "INSERT INTO jnl2bookmark (bookmark_id, jnl_id) VALUES (?, ?)")
           && prepared(m_insertTag, "INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (?, ?)")
           && prepared(m_insertPrompt, "INSERT INTO jnl2prompt (jnl_id, jnl_prompt) VALUES (?, ?)");
}

bool KvDbBuffer::JournalImport::storeTags(KvJournal *entry, QList<int> *ids)
{
    QHash<KvTag *, KvTag *> cached;
    for (KvTag *tag : *entry->getTags()) {
        if (!tag)
            continue;
        if (tag->getId() >= 1 && !m_cache.isRetired(tag)) {
            ids->append(tag->getId());
            continue;
        }
        // A tag that went since the entry was read (the tag clean-up of a
        // new journal manager) is found, or made again, by its text; one
        // read again is the cached one under its id.
        KvTag *found =
            tag->getId() >= 1 && !m_cache.wasDeleted(tag) ? m_cache.m_tags.map().value(tag->getId()) : nullptr;
        if (!found)
            found = m_tagsByText.value(tag->getText());
        if (!found) {
            auto *made = new KvTag(-1, tag->getText(), 0, 0);
            if (m_cache.m_sql.createTag(made, TT_JOURNAL) < 1) {
                delete made;
                return fail(QStringLiteral("The tag \"%1\" cannot be stored: %2")
                                .arg(QuotedText::isolated(tag->getText()), m_cache.lastError()));
            }
            m_cache.m_tags.put(made); // undone, and the tag let go, when the import is abandoned
            m_tagsByText.insert(made->getText(), made);
            found = made;
        }
        cached.insert(tag, found);
        ids->append(found->getId());
    }
    entry->substituteTags(cached);
    return true;
}

bool KvDbBuffer::JournalImport::storeBookmarks(KvJournal *entry, QList<int> *ids)
{
    QHash<KvBookmark *, KvBookmark *> cached;
    for (KvBookmark *bookmark : *entry->getBookmarks()) {
        if (!bookmark)
            continue;
        if (bookmark->getId() >= 1) {
            // One deleted since the entry was read is not linked (nor made
            // again); one read again is the cached one under its id.
            KvBookmark *live = bookmark;
            if (m_cache.isRetired(bookmark))
                live = m_cache.wasDeleted(bookmark) ? nullptr : m_cache.m_bookmarks.map().value(bookmark->getId());
            if (live != bookmark)
                cached.insert(bookmark, live);
            if (live)
                ids->append(live->getId());
            continue;
        }
        int id = m_bookmarksByUrl.value(bookmark->getUrl(), -1);
        if (id < 1) {
            KvLibraryBookmark *library = m_cache.getStartupBookmarkLibrary();
            if (!library)
                return fail(QStringLiteral("There is no bookmark library for the bookmark \"%1\".")
                                .arg(QuotedText::isolated(bookmark->getUrl())));
            id = m_cache.createBookmark(bookmark->getName(), bookmark->getDescription(), bookmark->getUrl(),
                                        bookmark->getFavorite(), library, -1);
            if (id < 1)
                return fail(QStringLiteral("The bookmark \"%1\" cannot be stored: %2")
                                .arg(QuotedText::isolated(bookmark->getUrl()), m_cache.lastError()));
            m_bookmarksByUrl.insert(bookmark->getUrl(), id);
        }
        cached.insert(bookmark, m_cache.m_bookmarks.map().value(id));
        ids->append(id);
    }
    entry->substituteBookmarks(cached);
    return true;
}

bool KvDbBuffer::JournalImport::linkCategoryPaths(KvJournal *entry, const QStringList &paths)
{
    if (!m_categoriesIndexed) {
        // Full paths, the lowest id first, as the reader found them.
        for (KvCategory *category : m_cache.getAllCategories()) {
            if (category && !m_categoryIdsByPath.contains(category->getFullString()))
                m_categoryIdsByPath.insert(category->getFullString(), category->getId());
        }
        m_categoriesIndexed = true;
    }
    for (const QString &path : paths) {
        const QStringList names = KvDbBuffer::categoryPathNames(path);
        if (names.isEmpty())
            continue;
        KvCategory *category = categoryFor(names);
        if (!category)
            return false;
        if (!entry->getCategories()->contains(category))
            entry->addCategoryAssociation(category);
    }
    return true;
}

KvCategory *KvDbBuffer::JournalImport::categoryFor(const QStringList &names)
{
    // A path made meanwhile (another entry, another window) is found, not made twice.
    int parentId = 0;
    QString path;
    for (const QString &name : names) {
        path = parentId == 0 ? name : path + QStringLiteral("::") + name;
        int id = m_categoryIdsByPath.value(path, 0);
        if (id < 1) {
            id = m_cache.createCategory(parentId, name, QString(), QString());
            if (id < 1) {
                fail(QStringLiteral("The category \"%1\" cannot be stored: %2")
                         .arg(QuotedText::isolatedPath(path, QStringLiteral("::")), m_cache.lastError()));
                return nullptr;
            }
            m_categoryIdsByPath.insert(path, id);
            m_madeCategoryPaths.append(path);
        }
        parentId = id;
    }
    KvCategory *category = m_cache.getCategory(parentId);
    if (!category)
        fail(QStringLiteral("The category \"%1\" cannot be read: %2")
                 .arg(QuotedText::isolatedPath(path, QStringLiteral("::")), m_cache.lastError()));
    return category;
}

bool KvDbBuffer::JournalImport::add(KvJournal *entry)
{
    return add(entry, QStringList());
}

bool KvDbBuffer::JournalImport::add(KvJournal *entry, const QStringList &categoryPaths)
{
    if (entry && isActive()) {
        m_touched.append({entry, entry->getId(), entry->getIdType(), entry->getIdSubtype(), *entry->getTags(),
                          *entry->getBookmarks(), *entry->getCategories()});
        if (!categoryPaths.isEmpty() && !linkCategoryPaths(entry, categoryPaths))
            return false;
    }
    return store(entry);
}

bool KvDbBuffer::JournalImport::addTransient(KvJournal *entry)
{
    return store(entry);
}

bool KvDbBuffer::JournalImport::store(KvJournal *entry)
{
    if (!entry || !isActive())
        return entry ? false : isActive();
    if (!m_prepared && !prepare())
        return false;
    const int id = m_nextId;
    // What the entry names may have gone since it was read: a category
    // deleted is not linked, a subtype deleted gives way to the default one,
    // as an entry's save does.
    entry->substituteCategories(m_cache.m_categories.liveReplacements(*entry->getCategories()));
    m_cache.fileUnderLiveSubtype(entry);
    QList<int> tagIds, bookmarkIds;
    if (!storeTags(entry, &tagIds) || !storeBookmarks(entry, &bookmarkIds))
        return false;
    entry->getPageContent(0); // an entry read from the database loads its pages now
    using Value = RowWriter::Value;
    if (!run(*m_insertEntry,
             {id, Value::text(entry->getTitle()), Value::text(KvDbBuffer::dbencode(entry->getSummary())),
              KvJournal::summaryTypeText(entry->getSummaryType()), Value::text(entry->getDate()), entry->getIdSubtype(),
              entry->getFavorite() ? 1 : 0}))
        return false;
    for (int i = 0; i < entry->getPageCount(); ++i) {
        if (!run(*m_insertPage, {id, Value::text(entry->getPageTitle(i)),
                                 Value::text(KvDbBuffer::dbencode(entry->getPageDescription(i))),
                                 Value::text(KvDbBuffer::dbencode(entry->getPageContent(i))), i}))
            return false;
    }
    // The pages held after the first ten follow them.
    int order = entry->getPageCount();
    for (const KvJournal::Page &page : entry->getHeldPages()) {
        if (!run(*m_insertPage, {id, Value::text(page.title), Value::text(KvDbBuffer::dbencode(page.description)),
                                 Value::text(KvDbBuffer::dbencode(page.content)), order++}))
            return false;
    }
    // One link row per category, bookmark and tag, however often the entry lists it.
    QSet<int> linked;
    for (const KvCategory *category : *entry->getCategories()) {
        if (!category || category->getId() < 1 || linked.contains(category->getId()))
            continue;
        linked.insert(category->getId());
        if (!run(*m_insertCategory, {category->getId(), id}))
            return false;
    }
    linked.clear();
    for (int bookmarkId : std::as_const(bookmarkIds)) {
        if (linked.contains(bookmarkId))
            continue;
        linked.insert(bookmarkId);
        if (!run(*m_insertBookmark, {bookmarkId, id}))
            return false;
    }
    linked.clear();
    for (int tagId : std::as_const(tagIds)) {
        if (linked.contains(tagId))
            continue;
        linked.insert(tagId);
        if (!run(*m_insertTag, {tagId, id}))
            return false;
    }
    if (!run(*m_insertPrompt, {id, Value::text(entry->getPrompt().trimmed())}))
        return false;
    entry->setId(id);
    m_newIds.append(id);
    m_nextId = FreshIds::following(QStringLiteral("jnls"));
    ++m_count;
    return true;
}

bool KvDbBuffer::JournalImport::commit()
{
    if (!isActive())
        return false;
    if (m_cache.m_journals.isRetrieved()) {
        // A few new entries are read one by one; many, with the whole map.
        if (m_newIds.size() <= 200) {
            for (int id : std::as_const(m_newIds))
                m_cache.m_journals.find(id);
        } else {
            m_cache.m_journals.loadWhole(KindStore<KvJournal>::KeepCached);
        }
    }
    if (!m_tx->commit()) {
        // The database's own words say why: full, locked, read-only.
        const QString why = m_cache.lastError();
        return fail(why.isEmpty() ? QStringLiteral("The journal database refused the import.") : why);
    }
    m_committed = true;
    return true;
}

QString KvDbBuffer::JournalImport::error() const
{
    // An import whose transaction could not begin noted nothing of its own.
    return m_error.isEmpty() && !isActive() && !m_committed ? m_cache.lastError() : m_error;
}

int KvDbBuffer::importXMLJournalFile(QList<KvJournal *> *entries, const std::function<bool(int, int)> &progress,
                                     NewCategoryPaths *newCategories)
{
    qCDebug(lcStorage) << "In KvDbBuffer::importXMLJournalFile...";
    if (!entries)
        return -1;
    JournalImport import(*this);
    // What refused the entries, for lastError().
    const auto refused = [&import] {
        SqlExec::setLastError(QSqlDatabase::database(), import.error());
        return -1;
    };
    const int total = int(entries->size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total))
            return -1;
        const QStringList paths =
            newCategories && i < newCategories->byEntry.size() ? newCategories->byEntry.at(i) : QStringList();
        if (!import.add(entries->at(i), paths))
            return refused();
    }
    if (!import.commit())
        return refused();
    if (newCategories)
        newCategories->made = import.madeCategoryPaths();
    return import.count();
}

// ---- Categories ----

int KvDbBuffer::importCategories(const QList<ImportedCategory> &categories)
{
    qCDebug(lcStorage) << "In KvDbBuffer::importCategories...";
    m_categories.ensureLoaded();
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return -1;
    QList<int> ids;
    ids.reserve(categories.size());
    for (const ImportedCategory &category : categories) {
        // A parent always comes before its children.
        const int parentId = category.parent >= 0 && category.parent < ids.size() ? ids.at(category.parent) : 0;
        const int id = createCategory(parentId, category.name, category.description, QString());
        if (id < 1)
            return -1;
        ids.append(id);
    }
    return tx.commit() ? int(ids.size()) : -1;
}

// ---- Targets chosen before the store ----

namespace {
// The cache's object for a target the caller chose earlier: itself, the
// one a reload put in its place, or null when it was deleted meanwhile (in
// another window) or dropped by a switch of journal database. Nothing is
// stored into a target that went: no window could reach it there, and a
// newer item may take its id at the next start.
template<class T>
T *liveTarget(const KindStore<T> &store, T *target)
{
    if (!target)
        return nullptr;
    const QHash<T *, T *> replaced = store.liveReplacements({target});
    return replaced.contains(target) ? replaced.value(target) : target;
}

// Why a store into a target that went stores nothing, for lastError().
int refuseGoneTarget(const QString &what)
{
    SqlExec::setLastError(QSqlDatabase::database(),
                          KvDbBuffer::tr("The %1 is no longer in the journal database.").arg(what));
    return -1;
}
} // namespace

// ---- Prompts from a comma-delimited file ----

namespace {
// Every prompt of the imported subcollections, by subcollection name in map
// order, then in list order.
template<class Each>
bool forEachImportedPrompt(KvCollectionPrompt *collection, Each each)
{
    if (!collection)
        return true;
    for (KvPrompt *prompt : *collection->getPrompts()) {
        if (prompt && !each(prompt))
            return false;
    }
    return true;
}
} // namespace

int KvDbBuffer::importPromptsIntoSubcollection(KvCollectionPrompt *target,
                                               QMap<QString, KvCollectionPrompt *> *subcollections)
{
    qCDebug(lcStorage) << "In KvDbBuffer::importPromptsIntoSubcollection...";
    if (!target || target->getId() < 1 || !subcollections)
        return -1;
    target = liveTarget(m_promptCollections, target);
    if (!target)
        return refuseGoneTarget(tr("prompt subcollection"));
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return -1;
    int count = 0;
    for (KvCollectionPrompt *collection : std::as_const(*subcollections)) {
        const bool stored = forEachImportedPrompt(collection, [&](KvPrompt *prompt) {
            if (createPrompt(prompt->getPrompt(), QString(), QString(), QString(), false, target->getId()) < 1)
                return false;
            ++count;
            return true;
        });
        if (!stored)
            return -1;
    }
    return tx.commit() ? count : -1;
}

int KvDbBuffer::importPromptSubcollectionsIntoCollection(KvCollectionPrompt *target,
                                                         QMap<QString, KvCollectionPrompt *> *subcollections)
{
    qCDebug(lcStorage) << "In KvDbBuffer::importPromptSubcollectionsIntoCollection...";
    if (!target || target->getId() < 1 || !subcollections)
        return -1;
    target = liveTarget(m_promptCollections, target);
    if (!target)
        return refuseGoneTarget(tr("prompt collection"));
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return -1;
    int count = 0;
    for (KvCollectionPrompt *collection : std::as_const(*subcollections)) {
        if (!collection)
            continue;
        const int subId = createPromptSubcollection(collection->getName(), collection->getDescription(), QString(),
                                                    QString(), QString(), target->getId());
        if (subId < 1)
            return -1;
        const bool stored = forEachImportedPrompt(collection, [&](KvPrompt *prompt) {
            if (createPrompt(prompt->getPrompt(), QString(), QString(), QString(), false, subId) < 1)
                return false;
            ++count;
            return true;
        });
        if (!stored)
            return -1;
    }
    return tx.commit() ? count : -1;
}

// ---- Record templates ----

namespace {

// Whether every field of one kind of `from` finds a field of `into` with its
// label (ties as the import makes them, RcLabelTie).
template<class M>
bool labelsFound(RcTemplate *from, RcTemplate *into)
{
    RcLabelTie<M> tie(*into->componentList<M>());
    for (M *field : *from->componentList<M>()) {
        if (field && !tie.take(field->getLabel()))
            return false;
    }
    return true;
}

// The first value of one kind of the records that no field of `into`
// takes: its label; null when every value finds its field.
template<class M>
std::optional<QString> valueOfNoField(RcTemplate *into, const QList<RcTemplateInstance *> &records)
{
    RcLabelTie<M> tie(*into->componentList<M>());
    for (RcTemplateInstance *record : records) {
        if (!record)
            continue;
        tie.nextRecord();
        for (auto *value : *record->valueList<typename M::ValueClass>()) {
            if (value && !tie.take(value->getLabel()))
                return value->getLabel();
        }
    }
    return std::nullopt;
}

} // namespace

// A template of the same shape whose fields carry other labels is no
// candidate: the records' values, tied to fields by label, would find none
// and be left out.
QList<RcTemplate *> *KvDbBuffer::utilFindMatchingTemplateFingerprints(RcTemplate *tmpl, RcTemplateFolder *folder)
{
    auto *matching = new QList<RcTemplate *>;
    if (!tmpl || !folder)
        return matching;
    for (RcTemplate *candidate : *folder->getTemplates()) {
        if (candidate && tmpl->matchesFingerPrint(candidate) && labelsFound<RcMetaDate>(tmpl, candidate)
            && labelsFound<RcMetaNumber>(tmpl, candidate) && labelsFound<RcMetaReference>(tmpl, candidate)
            && labelsFound<RcMetaString>(tmpl, candidate))
            matching->append(candidate);
    }
    return matching;
}

namespace {
QList<int> storedRecordIds(const QList<RcTemplateInstance *> *records)
{
    QList<int> ids;
    if (records) {
        for (const RcTemplateInstance *record : *records) {
            if (record && record->getId() >= 1)
                ids.append(record->getId());
        }
    }
    return ids;
}
} // namespace

void KvDbBuffer::fileImportedRecords(const QList<int> &ids)
{
    // The record map, when loaded, lists the new records; a record read from
    // the database here is the cache's own object.
    ++m_rc->recordsVersion;
    if (!m_rc->records.isRetrieved())
        return;
    for (int id : ids)
        m_rc->records.find(id);
}

int KvDbBuffer::importRcTemplate(RcTemplate *tmpl, RcTemplateFolder *folder, bool withRecords,
                                 QList<RcTemplateInstance *> *records)
{
    qCDebug(lcStorage) << "In KvDbBuffer::importRcTemplate...";
    if (!tmpl || !folder)
        return -1;
    folder = liveTarget(m_rc->folders, folder);
    if (!folder)
        return refuseGoneTarget(tr("template folder"));
    folder->getTemplates(); // listed before, so the new template is added to the list below
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return -1;
    const int stored = m_sql.importRcTemplate(tmpl, folder, withRecords, records);
    if (stored < 0)
        return -1;
    // The cache's own copy of the new template, read back with its fields.
    RcTemplate *cached = m_rc->templates.find(tmpl->getId());
    if (!cached)
        return -1;
    if (!folder->getTemplates()->contains(cached)) {
        folder->addTemplateAssociation(cached);
        tx.onRollback([folder, cached] { folder->getTemplates()->removeAll(cached); });
    }
    if (withRecords)
        fileImportedRecords(storedRecordIds(records));
    return tx.commit() ? stored : -1;
}

int KvDbBuffer::importIntoExistingRcTemplate(RcTemplate *tmpl, QList<RcTemplateInstance *> *records)
{
    qCDebug(lcStorage) << "In KvDbBuffer::importIntoExistingRcTemplate...";
    if (!tmpl || !records || tmpl->getId() < 1)
        return -1;
    tmpl = liveTarget(m_rc->templates, tmpl);
    if (!tmpl)
        return refuseGoneTarget(tr("template"));
    // A value that no field takes (its field renamed or deleted since the
    // template was chosen) would be left out: nothing is merged.
    for (const std::optional<QString> &label :
         {valueOfNoField<RcMetaDate>(tmpl, *records), valueOfNoField<RcMetaNumber>(tmpl, *records),
          valueOfNoField<RcMetaReference>(tmpl, *records), valueOfNoField<RcMetaString>(tmpl, *records)}) {
        if (label) {
            SqlExec::setLastError(QSqlDatabase::database(),
                                  tr("The template \"%1\" has no field \"%2\" of the kind the records give it, so "
                                     "no record was merged into it.")
                                      .arg(QuotedText::isolated(tmpl->getName()), QuotedText::isolated(*label)));
            return -1;
        }
    }
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return -1;
    const int stored = m_sql.importIntoExistingRcTemplate(tmpl, records);
    if (stored < 0)
        return -1;
    fileImportedRecords(storedRecordIds(records));
    return tx.commit() ? stored : -1;
}
