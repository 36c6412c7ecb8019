#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvcategorytype.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/cachetransaction.h"
#include "base/clock.h"
#include "storage/kvdbbuffer.h"
#include "storage/pagespread.h"
#include "storage/pagesearch.h"
#include "storage/sqlitehandle.h"
#include "base/sqlexec.h"
#include "storage/taguses.h"
#include "base/tracelog.h"

namespace {

// Whether a cached entry shows what the whole-table read of its row gives:
// the list columns, the names of its type and subtype and, where the cached
// entry has its categories, the same categories in the same order.
bool entryReadsAsCached(const KvJournal *cached, const KvJournal *read)
{
    return cached->getTitle() == read->getTitle() && cached->getDate() == read->getDate()
           && cached->getSummaryTypeText() == read->getSummaryTypeText() && cached->getFavorite() == read->getFavorite()
           && cached->getIdSubtype() == read->getIdSubtype() && cached->getIdType() == read->getIdType()
           && cached->getSubtypeName() == read->getSubtypeName() && cached->getTypeName() == read->getTypeName()
           && (!cached->categoriesRetrieved() || cached->loadedCategories() == read->loadedCategories());
}

bool categoryReadsAsCached(const KvCategory *cached, const KvCategory *read)
{
    return cached->getParentId() == read->getParentId() && cached->getName() == read->getName()
           && cached->getDescription() == read->getDescription() && cached->getImage() == read->getImage();
}

} // namespace

void KvDbBuffer::setUpJournalFamily()
{
    // The whole journal map comes with every entry's categories, which the
    // journal list shows, from one read instead of one per entry. Read row by
    // row, a whole re-read keeps the cached entries it finds unchanged, so
    // the windows that hold them keep them, nothing piles up, and the journal
    // is never held twice.
    m_journals.readAllFiling = [this](auto &map, auto &, const auto &file) {
        m_categories.ensureLoaded();
        return m_fill.fillAllJournals(map, m_categories.map(), file);
    };
    m_journals.readsAsCached = entryReadsAsCached;
    m_journals.readOne = [this](int id) { return m_get.getJournal(id); };
    m_journals.keepsFromRead = [](KvJournal *kept, KvJournal *read) {
        if (!kept->categoriesRetrieved() && read->categoriesRetrieved()) {
            // Its list as its own read would give it, without that read.
            kept->setCategories(read->getCategories());
            kept->setCategoriesRetrieved(true);
        }
    };
    m_journalTypes.readAll = [this](auto &map, auto &) { return m_fill.fillAllJournalTypes(map); };
    m_categories.readAll = [this](auto &map, auto &) { return m_fill.fillAllCategories(map); };
    m_categories.readOne = [this](int id) { return m_get.getCategory(id); };
    m_categories.readsAsCached = categoryReadsAsCached;
    m_categoryTypes.readAll = [this](auto &map, auto &) { return m_fill.fillAllCategoryTypes(map); };
    m_categoryTypes.readOne = [this](int id) { return m_get.getCategoryType(id); };
    m_tags.readAll = [this](auto &byId, auto &byText) { return m_fill.fillAllTags(byId, byText); };
    m_tags.textKey = [](const KvTag *tag) { return tag->getText(); };

    // Entities that leave the cache leave the lists of the entities that remain.
    m_journalTypes.holdsListsOf(&KvTypeJournal::substituteJournals);
    m_journalTypes.holdsListsOf(&KvTypeJournal::substituteSubtypes);
    m_categories.holdsListsOf(&KvCategory::substituteChildren);
    m_categoryTypes.holdsListsOf(&KvCategoryType::substituteChildren);
    m_journals.holdsListsOf(&KvJournal::substituteCategories);
    m_journals.holdsListsOf(&KvJournal::substituteTags);
    m_journals.holdsListsOf(&KvJournal::substituteBookmarks);
}

// ---- Entries ----

KvJournal *KvDbBuffer::createJournalEntry()
{
    qCDebug(lcStorage) << "In KvDbBuffer::createJournalEntry...";
    return new KvJournal(tr("New Journal"), Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QString(),
                         QStringLiteral("JST_FIRST"), 5);
}

KvJournal *KvDbBuffer::getJournal(int id)
{
    qCDebug(lcStorage).nospace() << "In KvDbBuffer::getJournal...idJournal=" << id;
    if (id < 1)
        return nullptr;
    KvJournal *entry = m_journals.find(id);
    // An entry of the whole-table load comes without its pages.
    if (entry && !entry->contentsRetrieved())
        entry->getPageContent(0); // reads them all, and their count
    return entry;
}

KvJournal *KvDbBuffer::findJournal(int id)
{
    return id < 1 ? nullptr : m_journals.find(id);
}

KvJournal *KvDbBuffer::refreshJournalFromDB(int id)
{
    KvJournal *fresh = m_get.getJournal(id);
    if (!fresh)
        return nullptr;
    if (fresh->getPageCount() == 0)
        fillJournalContent(fresh);
    // The object it replaces is kept alive but leaves every cached list.
    m_journals.put(id, fresh);
    return fresh;
}

int KvDbBuffer::fillJournalContent(KvJournal *entry)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillJournalContent...";
    return m_fill.fillJournalContent(entry);
}

void KvDbBuffer::dropRetiredLinks(KvJournal *entry)
{
    // An entry held outside the cache (a new one in an editor) may still
    // point to a deleted or reloaded tag, category or bookmark: link the
    // entity now cached under that id, or nothing.
    entry->substituteTags(m_tags.liveReplacements(*entry->getTags()));
    entry->substituteCategories(m_categories.liveReplacements(*entry->getCategories()));
    entry->substituteBookmarks(m_bookmarks.liveReplacements(*entry->getBookmarks()));
}

void KvDbBuffer::fileUnderLiveSubtype(KvJournal *entry)
{
    // A subtype deleted while a window still showed it (or one that never
    // existed) is never written: the entry takes the default subtype, as
    // the entries of a deleted subtype do.
    const KvTypeJournal *subtype = getJournalType(entry->getIdSubtype());
    if (subtype && subtype->getParentId() != 0 && getJournalType(subtype->getParentId()))
        return;
    const int defaultId = getDefaultJournalSubtypeId();
    const KvTypeJournal *defaultSubtype = getJournalType(defaultId);
    if (!defaultSubtype)
        return; // no subtype to give it: stored as it is
    entry->setJournalSubtypeId(defaultId);
    entry->setJournalTypeId(defaultSubtype->getParentId());
}

QList<KvTag *> KvDbBuffer::linkStoredTags(KvJournal *entry, CacheTransaction &tx)
{
    // A tag typed as new whose text a stored tag holds by now (saved with
    // another entry meanwhile), or a text typed twice, is linked as that one
    // tag: two tags of one text would split the tag's entries between them.
    QList<KvTag *> *tags = entry->getTags();
    tx.onRollback([tags, before = *tags] { *tags = before; });
    QHash<QString, KvTag *> byText; // the tag each new text is linked as
    for (KvTag *tag : std::as_const(*tags)) {
        if (tag && tag->getId() >= 1)
            byText.insert(tag->getText(), tag);
    }
    QList<KvTag *> linked;
    QList<KvTag *> created;
    QHash<KvTag *, KvTag *> replaced; // new tags linked as another: kept until the next switch
    for (KvTag *tag : std::as_const(*tags)) {
        if (!tag || tag->getId() != -1) {
            linked.append(tag);
            continue;
        }
        if (KvTag *taken = byText.value(tag->getText())) { // linked already, or further on
            if (taken != tag)
                replaced.insert(tag, taken);
            continue;
        }
        KvTag *stored = getTag(tag->getText());
        if (stored)
            replaced.insert(tag, stored);
        else
            created.append(tag);
        byText.insert(tag->getText(), stored ? stored : tag);
        linked.append(stored ? stored : tag);
    }
    *tags = linked;
    if (!replaced.isEmpty())
        m_keeper.retire(replaced); // when the save commits
    return created;
}

bool KvDbBuffer::saveJournalToDB(KvJournal *entry)
{
    const QSqlDatabase db = QSqlDatabase::database();
    SqlExec::clearLastError(db);
    // An entry deleted while a window still held it is not written again:
    // its id may already belong to a newer entry.
    if (!entry || m_keeper.wasDropped(entry))
        return false;
    // What a failed read left is not what is stored: written over the
    // stored values, it would erase them.
    if (const QStringList unread = entry->unreadValues(); !unread.isEmpty() && entry->getId() > 0) {
        SqlExec::setLastError(db, tr("The entry's stored %1 could not be read, so saving would replace them.")
                                      .arg(unread.join(QStringLiteral(", "))));
        return false;
    }
    // The lists never read are read now (the save replaces their rows).
    const SqlExec::FailureWatch reads;
    dropRetiredLinks(entry);
    entry->getPageContent(0);
    entry->getPrompt();
    entry->getSummary();
    fileUnderLiveSubtype(entry); // the journal types are read first: a failed read fails the save
    if (!reads.clean())
        return false;
    QList<KvTag *> newTags;
    QHash<KvBookmark *, int> createdBookmarks;
    bool rowMissing = false;
    {
        CacheTransaction tx(m_keeper);
        if (tx.isActive())
            newTags = linkStoredTags(entry, tx);
        if (!tx.isActive() || !reads.clean() || !m_sql.saveJournalToDB(entry, &createdBookmarks, &rowMissing)) {
            if (!rowMissing)
                return false;
        } else {
            for (KvTag *tag : std::as_const(newTags)) {
                if (tag->getId() >= 1)
                    m_tags.put(tag);
            }
            m_journals.put(entry);
            if (!reads.clean() || !tx.commit())
                return false;
        }
    }
    if (rowMissing) {
        // Its row went without the cache: the entry is deleted for every
        // window, like one deleted through the cache.
        SqlExec::setLastError(db, tr("The entry is no longer in the journal database."));
        m_journals.take(entry->getId());
        return false;
    }
    ++m_journalTagsVersion;
    // The entry keeps the bookmarks created for it, so the next save finds
    // them stored instead of creating them again.
    QHash<KvBookmark *, KvBookmark *> created;
    for (auto it = createdBookmarks.cbegin(); it != createdBookmarks.cend(); ++it)
        created.insert(it.key(), m_bookmarks.map().value(it.value()));
    entry->substituteBookmarks(created);
    return true;
}

bool KvDbBuffer::deleteJournalEntry(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteJournalEntry...";
    CacheTransaction tx(m_keeper);
    if (!tx.isActive() || !m_sql.deleteJournalEntry(id))
        return false;
    m_journals.take(id);
    forgetReferences(RCR_JOURNAL, {id}, tx);
    if (!tx.commit())
        return false;
    ++m_journalTagsVersion;
    return true;
}

bool KvDbBuffer::deleteAllJournalEntries()
{
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return false;
    for (KvJournal *entry : m_journals.map().values()) {
        if (entry && !deleteJournalEntry(entry->getId()))
            return false;
    }
    return tx.commit();
}

bool KvDbBuffer::utilSwitchJournalPage(int fromOrder, int toOrder, int journalId)
{
    return m_sql.utilSwitchJournalPage(fromOrder, toOrder, journalId);
}

bool KvDbBuffer::utilReorderJournalPages(int journalId, const QList<int> &order)
{
    qCDebug(lcStorage) << "In KvDbBuffer::utilReorderJournalPages...";
    const int n = int(order.size());
    if (n > KvJournal::kMaxPages)
        return false;
    QList<bool> named(n, false);
    for (int position : order) {
        if (position < 0 || position >= n || named.at(position))
            return false; // two pages would share a position, or one would stay parked
        named[position] = true;
    }
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return false;
    // The pages are parked past every stored position while they move: the
    // pages held after the first ten stand at ten and up.
    bool read = false;
    const int stored = SqlExec::scalar(QStringLiteral("SELECT MAX(page_order) FROM jnl2page WHERE jnl_id = ?"),
                                       {journalId}, QVariant(), &read)
                           .toInt();
    if (!read)
        return false;
    const int parked = qMax(stored + 1, int(KvJournal::kMaxPages));
    for (int r = 0; r < n; ++r) {
        if (!m_sql.utilSwitchJournalPage(order.at(r), parked + r, journalId))
            return false;
    }
    for (int r = 0; r < n; ++r) {
        if (!m_sql.utilSwitchJournalPage(parked + r, r, journalId))
            return false;
    }
    return tx.commit();
}

QString KvDbBuffer::setJournalPrompt(KvJournal *entry)
{
    qCDebug(lcStorage) << "In KvDbBuffer::setJournalPrompt...";
    // A failed read is noted (the entry tells it from an empty prompt).
    const QString prompt = m_get.getJournalPrompt(entry->getId());
    entry->setPrompt(prompt);
    return prompt;
}

QString KvDbBuffer::setJournalSummary(KvJournal *entry)
{
    // A failed read is noted (the entry tells it from an empty summary).
    const QString summary = m_get.getJournalSummary(entry->getId());
    entry->setSummary(summary);
    return summary;
}

int KvDbBuffer::fillSummariesForAllJournals()
{
    return m_fill.fillSummariesForJournals(m_journals.map());
}

bool KvDbBuffer::utilSetJournalTypeSubtype(KvJournal *entry, const QString &typeName, const QString &subtypeName)
{
    m_journalTypes.ensureLoaded();
    KvTypeJournal *foundType = nullptr;
    KvTypeJournal *foundSubtype = nullptr;
    // Of several types with the name and a matching subtype, the last (largest id) wins.
    for (KvTypeJournal *type : m_journalTypes.map()) {
        if (!type || type->getName() != typeName)
            continue;
        for (KvTypeJournal *subtype : *type->getSubtypeList()) {
            if (subtype && subtype->getName() == subtypeName) {
                foundType = type;
                foundSubtype = subtype;
                break;
            }
        }
    }
    if (!entry || !foundType)
        return false;
    entry->setJournalTypeId(foundType->getId());
    entry->setJournalSubtypeId(foundSubtype->getId());
    return true;
}

namespace {
bool pagesContain(KvJournal *entry, const PageSearch &search)
{
    entry->getPageContent(0); // loads every page once
    for (int i = 0; i < entry->getPageCount(); ++i) {
        if (search.matches(entry->getPageContent(i)))
            return true;
    }
    return false;
}
} // namespace

bool KvDbBuffer::utilSearchJournal(KvJournal *entry, const QString &text)
{
    if (!entry || entry->getPageCount() < 1)
        return false;
    return pagesContain(entry, PageSearch(text));
}

QSet<int> KvDbBuffer::utilSearchJournals(const QString &text)
{
    const QByteArray stamp = journalWriteStamp();
    if (stamp.isEmpty() || stamp != m_lastPageSearch.stamp || text != m_lastPageSearch.text) {
        m_lastPageSearch = {text, stamp, m_fill.findJournalsWithPageText(text)};
    }
    QSet<int> ids = m_lastPageSearch.ids;
    // Pages already in memory may hold edits not saved yet: they answer for their entry.
    const PageSearch search(text);
    for (KvJournal *entry : m_journals.map()) {
        if (!entry || !entry->contentsRetrieved())
            continue;
        if (entry->getPageCount() >= 1 && pagesContain(entry, search))
            ids.insert(entry->getId());
        else
            ids.remove(entry->getId());
    }
    return ids;
}

using PageSpread::quoteReferenceAt;

// Stored summaries, page descriptions and page contents write every double
// quote as "&quot;". What the text holds of these escapes is escaped once
// more, so that it reads back as it was: a literal "&quot;" is written as
// "&#34;", and a literal "&#34;" takes one zero more before its 34 ("&#034;",
// "&#0034;" for a literal "&#034;", and so on). Stored texts of earlier
// versions read as before: they hold "&quot;" for a double quote and "&#34;"
// for a literal "&quot;"; a zero-padded "&#034;" only where a writer typed
// one, which now reads one zero shorter. In a page each of these stands for a
// double quote, stored or not, so stored pages read as HTML as before.
QString KvDbBuffer::dbencode(const QString &text)
{
    qCDebug(lcStorage) << "In KvDbBuffer::dbencode...";
    // One pass over the text (a page is encoded on every save and import).
    static const QLatin1String quot("&quot;");
    static const QLatin1String escapedQuot("&#34;");
    static const QLatin1String paddedStart("&#0");
    const QStringView view(text);
    QString out;
    qsizetype done = 0;
    const auto put = [&](qsizetype at, QLatin1String replacement, qsizetype replaced) {
        if (out.isNull())
            out.reserve(view.size() + view.size() / 8 + 16);
        out.append(view.mid(done, at - done)).append(replacement);
        done = at + replaced;
    };
    qsizetype quote = view.indexOf(u'"');
    qsizetype amp = view.indexOf(u'&');
    while (quote >= 0 || amp >= 0) {
        if (quote < 0 || (amp >= 0 && amp < quote)) {
            const QStringView rest = view.mid(amp);
            if (rest.startsWith(quot))
                put(amp, escapedQuot, quot.size());
            else if (quoteReferenceAt(rest) > 0)
                put(amp, paddedStart, 2); // "&#" gains a zero; the rest follows as it is
            amp = view.indexOf(u'&', amp + 1);
        } else {
            put(quote, quot, 1);
            quote = view.indexOf(u'"', quote + 1);
        }
    }
    if (done == 0)
        return text;
    out.append(view.mid(done));
    return out;
}

QString KvDbBuffer::dbdecode(const QString &text)
{
    qCDebug(lcStorage) << "In KvDbBuffer::dbdecode...";
    // One pass: "&quot;" gives a double quote, "&#34;" gives "&quot;", and a
    // "&#34;" with zeros before its 34 loses one of them.
    static const QLatin1String quot("&quot;");
    static const QLatin1String referenceStart("&#");
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text;
    QString out;
    out.reserve(text.size()); // never longer: a long page grows without copies
    qsizetype done = 0;
    const QStringView view(text);
    for (; amp >= 0; amp = text.indexOf(QLatin1Char('&'), amp + 1)) {
        const QStringView rest = view.mid(amp);
        if (rest.startsWith(quot)) {
            out += view.mid(done, amp - done);
            out += QLatin1Char('"');
            done = amp + quot.size();
        } else if (const qsizetype length = quoteReferenceAt(rest)) {
            out += view.mid(done, amp - done);
            const bool padded = length > 5;
            out += padded ? referenceStart : quot;
            done = amp + (padded ? 3 : length); // a padded one goes on after its first zero
        }
    }
    if (done == 0)
        return text;
    out += view.mid(done);
    return out;
}

QDate KvDbBuffer::getDateFromString(const QString &text)
{
    // "yyyy?MM?dd...": whatever stands between the parts and after the day is ignored.
    const QStringView view(text); // no copy of the pieces: the lists read every entry's date
    return QDate(view.mid(0, 4).toInt(), view.mid(5, 2).toInt(), view.mid(8, 2).toInt());
}

int KvDbBuffer::getJournalCount() const
{
    return int(m_journals.map().size());
}

const QMap<int, KvJournal *> &KvDbBuffer::getAllJournals()
{
    m_journals.ensureLoaded();
    return m_journals.map();
}

int KvDbBuffer::loadJournalTreeByDate(QTreeWidget *, int, int, int, bool, bool, bool)
{
    return 0;
}

// ---- Association loading ----

int KvDbBuffer::fillTagsForJournal(KvJournal *entry)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillTagsForJournal...";
    return m_fill.fillTagsForJournal(entry);
}

int KvDbBuffer::fillCategoriesForJournal(KvJournal *entry)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillCategoriesForJournal...";
    m_categories.ensureLoaded();
    return m_fill.fillCategoriesForJournal(entry);
}

int KvDbBuffer::fillBookmarksForJournal(KvJournal *entry)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillBookmarksForJournal...";
    return m_fill.fillBookmarksForJournal(entry);
}

int KvDbBuffer::fillJournalSubtype(KvTypeJournal *type)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillJournalSubtype...";
    return m_journalTypes.forEachChild(type->getId(), [type](KvTypeJournal *subtype) { type->addSubtype(subtype); });
}

int KvDbBuffer::fillJournalsForType(KvTypeJournal *type)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillJournalsForType...";
    m_journals.ensureLoaded();
    m_journalTypes.ensureLoaded();
    type->clearJournalList();
    for (KvJournal *entry : m_journals.map()) {
        if (entry && entry->getIdSubtype() == type->getId())
            type->addJournal(entry);
    }
    return 0;
}

int KvDbBuffer::fillChildrenForCategory(KvCategory *category)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillChildrenForCategory...";
    m_categories.forEachChild(category->getId(), [category](KvCategory *child) { category->addChildCategory(child); });
    return 0;
}

int KvDbBuffer::fillChildrenForCategoryType(KvCategoryType *type)
{
    qCDebug(lcStorage) << "In KvDbBuffer::fillChildrenForCategoryType...";
    m_categoryTypes.forEachChild(type->getId(), [type](KvCategoryType *child) { type->addChildCategoryType(child); });
    return 0;
}

// ---- Journal types ----

KvTypeJournal *KvDbBuffer::getJournalType(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getJournalType...";
    return m_journalTypes.findLoaded(id);
}

const QMap<int, KvTypeJournal *> &KvDbBuffer::getAllJournalTypes()
{
    m_journalTypes.ensureLoaded();
    return m_journalTypes.map();
}

KvTypeJournal *KvDbBuffer::createJournalType(const QString &name, const QString &description, const QString &icon,
                                             int parentId)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createJournalType...";
    CacheTransaction tx(m_keeper);
    const int id = tx.isActive() ? m_sql.createJournalType(name, description, icon, parentId) : -1;
    if (id < 1)
        return nullptr;
    auto *type = new KvTypeJournal(id, parentId, name, description, icon, false);
    m_journalTypes.put(id, type);
    announce(JournalTypesChange);
    if (!tx.commit())
        return nullptr;
    // A parent whose subtypes are already listed lists the new one too.
    KvTypeJournal *parent = parentId > 0 ? m_journalTypes.map().value(parentId) : nullptr;
    if (parent && parent->subtypesRetrieved() && !parent->getSubtypeList()->contains(type))
        parent->addSubtype(type);
    return type;
}

bool KvDbBuffer::renameJournalType(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renameJournalType...";
    if (!m_sql.renameJournalType(id, name))
        return false;
    if (KvTypeJournal *type = getJournalType(id))
        type->setName(name);
    announce(JournalTypesChange);
    return true;
}

bool KvDbBuffer::journalsCopyOldTypeNames() const
{
    const QMap<int, KvTypeJournal *> &types = m_journalTypes.map();
    for (const KvJournal *entry : m_journals.map()) {
        if (!entry)
            continue;
        const KvTypeJournal *type = types.value(entry->getIdType());
        const KvTypeJournal *subtype = types.value(entry->getIdSubtype());
        if ((type && type->getName() != entry->getTypeName())
            || (subtype && subtype->getName() != entry->getSubtypeName()))
            return true;
    }
    return false;
}

bool KvDbBuffer::deleteJournalType(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteJournalType...";
    KvTypeJournal *type = getJournalType(id);
    const int defaultId = getDefaultJournalSubtypeId();
    // The default subtype takes the entries of deleted types: it cannot go
    // itself, and no subtype goes without it.
    if (!type || id == defaultId || (type->getParentId() != 0 && defaultId < 0))
        return false;
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return false;
    if (type->getParentId() == 0) {
        // Its subtypes go first, each taking its entries to the default subtype.
        for (KvTypeJournal *subtype : m_journalTypes.map().values()) {
            if (subtype && subtype->getParentId() == id && !deleteJournalType(subtype->getId()))
                return false;
        }
    }
    // The entries filed under the type itself follow: a subtype's, and those
    // an older version or another program filed under a top-level type.
    if (!refileEntriesOfType(id, defaultId, tx) || !m_sql.deleteJournalType(id))
        return false;
    m_journalTypes.take(id);
    announce(JournalTypesChange);
    return tx.commit();
}

bool KvDbBuffer::refileEntriesOfType(int id, int defaultId, CacheTransaction &tx)
{
    KvTypeJournal *defaultSubtype = defaultId < 0 ? nullptr : m_journalTypes.map().value(defaultId);
    if (!defaultSubtype)
        return m_sql.countJournalsOfType(id) == 0; // none to give them: the type stays while it holds any
    if (!m_sql.moveJournalsToSubtype(id, defaultId))
        return false;
    // The cached entries follow their rows, and go back if the delete fails.
    for (KvJournal *entry : m_journals.map()) {
        if (!entry || entry->getIdSubtype() != id)
            continue;
        tx.onRollback([entry, before = entry->filing()] { entry->restoreFiling(before); });
        entry->setJournalSubtypeId(defaultId);
        entry->setJournalTypeId(defaultSubtype->getParentId());
    }
    defaultSubtype->setJournalsRetrieved(false); // listed again on next use
    return true;
}

int KvDbBuffer::getDefaultJournalSubtypeId()
{
    for (const KvTypeJournal *type : getAllJournalTypes()) {
        if (type && type->getParentId() != 0 && type->getSystemUse())
            return type->getId();
    }
    return -1;
}

// ---- Categories ----

KvCategory *KvDbBuffer::getCategory(int id)
{
    return m_categories.findLoadedThenRead(id);
}

KvCategoryType *KvDbBuffer::getCategoryType(int id)
{
    return m_categoryTypes.findLoadedThenRead(id);
}

const QMap<int, KvCategory *> &KvDbBuffer::getAllCategories()
{
    m_categories.ensureLoaded();
    return m_categories.map();
}

int KvDbBuffer::refreshAllCategories()
{
    const QMap<int, KvCategory *> before = m_categories.map();
    const int rows = m_categories.loadWhole(KindStore<KvCategory>::Reread);
    // A category read anew, new or gone may have moved between the children
    // of those that stayed: their lists are read again when next asked for.
    if (m_categories.map() != before) {
        for (KvCategory *category : m_categories.map()) {
            if (category)
                category->forgetChildren();
        }
    }
    return rows;
}

KvCategory *KvDbBuffer::getCategoryFromFullString(const QString &path)
{
    const QString last = path.split(QStringLiteral("::"), Qt::KeepEmptyParts).last();
    for (KvCategory *category : getAllCategories()) {
        if (category && category->getName() == last && category->getFullString() == path)
            return category;
    }
    return nullptr;
}

int KvDbBuffer::createCategory(int parentId, const QString &name, const QString &description, const QString &image)
{
    qCDebug(lcStorage) << "In KvDbBuffer::createCategory...";
    CacheTransaction tx(m_keeper);
    const int id = tx.isActive() ? m_sql.createCategory(parentId, name, description, image) : -1;
    if (id < 1)
        return -1;
    KvCategory *category = getCategory(id);
    if (!category)
        return -1;
    announce(CategoriesChange);
    if (!tx.commit())
        return -1;
    // A parent whose children are already listed lists the new one too.
    KvCategory *parent = parentId > 0 ? m_categories.map().value(parentId) : nullptr;
    if (parent && parent->childrenRetrieved() && !parent->getChildren()->contains(category))
        parent->addChildCategory(category);
    return id;
}

QStringList KvDbBuffer::categoryPathNames(const QString &path)
{
    const QStringList names = path.split(QStringLiteral("::"), Qt::KeepEmptyParts);
    if (names.size() > kMaxCategoryLevels)
        return {};
    for (const QString &name : names) {
        if (name.trimmed().isEmpty())
            return {};
    }
    return names;
}

KvCategory *KvDbBuffer::createCategoriesFromFullCat(const QString &path)
{
    const QStringList parts = path.split(QStringLiteral("::"), Qt::KeepEmptyParts);
    int existing = 0;
    KvCategory *parent = nullptr;
    while (existing < parts.size()) {
        KvCategory *found = getCategoryFromFullString(parts.mid(0, existing + 1).join(QStringLiteral("::")));
        if (!found)
            break;
        parent = found;
        ++existing;
    }
    if (existing == parts.size())
        return parent;

    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return nullptr;
    int parentId = parent ? parent->getId() : 0;
    for (int k = existing; k < parts.size(); ++k) {
        parentId = createCategory(parentId, parts.at(k), QString(), QString());
        if (parentId < 1)
            return nullptr;
    }
    refreshAllCategories();
    KvCategory *created = getCategoryFromFullString(path);
    return created && tx.commit() ? created : nullptr;
}

bool KvDbBuffer::renameCategory(int id, const QString &name)
{
    qCDebug(lcStorage) << "In KvDbBuffer::renameCategory...";
    if (!m_sql.renameCategory(id, name))
        return false;
    if (KvCategory *category = getCategory(id))
        category->setName(name);
    announce(CategoriesChange);
    return true;
}

bool KvDbBuffer::deleteCategory(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteCategory...";
    m_categories.ensureLoaded();
    QList<int> deleted;
    CacheTransaction tx(m_keeper);
    if (!tx.isActive() || !m_sql.deleteCategory(id, &deleted))
        return false;
    // The whole subtree leaves the map and every cached list at once.
    for (int gone : std::as_const(deleted))
        m_categories.take(gone);
    announce(CategoriesChange);
    return tx.commit();
}

bool KvDbBuffer::deleteAllCategories()
{
    qCDebug(lcStorage) << "In KvDbBuffer::deleteAllCategories...";
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return false;
    for (int id : m_categories.map().keys()) {
        if (m_categories.map().value(id) && !deleteCategory(id))
            return false;
    }
    return tx.commit();
}

int KvDbBuffer::getMaxCatId()
{
    return m_get.getMaxCatId();
}

// ---- Tags ----

KvTag *KvDbBuffer::getTag(int id)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getTag..." << id;
    return m_tags.findLoaded(id);
}

KvTag *KvDbBuffer::getTag(const QString &text)
{
    qCDebug(lcStorage) << "In KvDbBuffer::getTag..." << text;
    return m_tags.findBy(text, [](const KvTag *tag) { return tag->getText(); });
}

const QMap<int, KvTag *> &KvDbBuffer::getAllTags()
{
    m_tags.ensureLoaded();
    return m_tags.map();
}

const QMap<QString, KvTag *> &KvDbBuffer::getTagTextMap()
{
    m_tags.ensureLoaded();
    return m_tags.textMap();
}

int KvDbBuffer::saveTag(KvTag *tag, TagType type)
{
    if (!tag)
        return -1;
    if (tag->getId() >= 0)
        return tag->getId();
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return -1;
    const int journalCount = tag->getJournalCount();
    const int todoCount = tag->getTodoCount();
    tx.onRollback([tag, journalCount, todoCount] {
        tag->setId(-1);
        tag->setJournalCount(journalCount);
        tag->setTodoCount(todoCount);
    });
    if (m_sql.createTag(tag, type) < 1)
        return -1;
    m_tags.put(tag);
    if (!tx.commit())
        return -1;
    ++m_journalTagsVersion;
    return tag->getId();
}

bool KvDbBuffer::countJournalTagUses(QHash<int, int> &uses)
{
    return countTagUses(
        m_journals.map(), m_tags.map(),
        [this](const QList<int> &counted, bool *ok) { return m_fill.countJournalTagLinks(counted, ok); }, uses);
}

bool KvDbBuffer::utilCleanupTags()
{
    CacheTransaction tx(m_keeper);
    if (!tx.isActive())
        return false;
    m_journals.ensureLoaded();
    m_tags.ensureLoaded();
    QHash<int, int> journalUses;
    QHash<int, int> todoUses;
    // Counts that could not be read would make every tag look unused.
    if (!countJournalTagUses(journalUses) || !countTodoTagUses(todoUses))
        return false;

    struct Counts
    {
        KvTag *tag;
        int journal;
        int todo;
    };
    QList<Counts> before;
    QList<KvTag *> used;
    QList<int> unused;
    for (KvTag *tag : m_tags.map()) {
        if (!tag)
            continue;
        before.append({tag, tag->getJournalCount(), tag->getTodoCount()});
        tag->setJournalCount(journalUses.value(tag->getId()));
        tag->setTodoCount(todoUses.value(tag->getId()));
        if (tag->getJournalCount() + tag->getTodoCount() != 0)
            used.append(tag);
        else
            unused.append(tag->getId());
    }
    tx.onRollback([before] {
        for (const Counts &c : before) {
            c.tag->setJournalCount(c.journal);
            c.tag->setTodoCount(c.todo);
        }
    });
    if (!m_sql.saveTags(used) || !m_sql.deleteTags(unused))
        return false;
    // A tag whose row is gone is no longer found, so nothing links it again.
    for (int id : std::as_const(unused))
        m_tags.take(id);
    if (!tx.commit())
        return false;
    ++m_journalTagsVersion;
    return true;
}

bool KvDbBuffer::recountJournalTagUses()
{
    m_tags.ensureLoaded();
    QHash<int, int> uses;
    if (!countJournalTagUses(uses))
        return false;
    for (KvTag *tag : m_tags.map()) {
        if (tag)
            tag->setJournalCount(uses.value(tag->getId()));
    }
    return true;
}
