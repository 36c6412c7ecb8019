/*
 * Makes KvJournal entries out of parsed records, either to keep them in m_entries (read()) or to
 * store them at once through a JournalImport (importFrom()). Both first call clear() and
 * prepareLookUps(), then pass each record to entriesFrom(), which makes one entry or, for spread
 * pages, several. Names are matched against tables of the open journal: unknown tags and bookmarks
 * are made here and shared between entries, while unknown categories and types are only counted in
 * m_gaps. A failed read() keeps no entries, and a failed import never gets its commit.
 */
#include "exchange/journalxmlreader.h"
#include "base/tracelog.h"
#include "exchange/journalxmlparse.h"
#include "exchange/journalxmlreadahead.h"
#include "exchange/xmlreading.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "model/kvtypejournal.h"
#include "storage/journalimport.h"
#include "storage/kvdbbuffer.h"

#include <QFile>
#include <QSet>

#include <algorithm>

// Counts the missing paths that could be split into category names; the others are listed as gaps
// but left out here.
int JournalXmlGaps::makeableCategories() const
{
    return int(std::count_if(categories.cbegin(), categories.cend(),
                             [](const Category &category) { return category.makeable; }));
}

JournalXmlReader::JournalXmlReader(KvDbBuffer &cache)
    : m_cache(cache)
{
}

JournalXmlReader::~JournalXmlReader()
{
    clear();
}

// m_entries owns its entries through plain pointers, so they are deleted before the list is
// emptied. The two row tables hold indexes into m_gaps and must be emptied along with it, or later
// gaps would be counted on rows that are gone.
void JournalXmlReader::clear()
{
    qDeleteAll(m_entries);
    m_entries.clear();
    m_title.clear();
    m_description.clear();
    m_gaps = JournalXmlGaps();
    m_gapCategoryRows.clear();
    m_gapTypeRows.clear();
}

bool JournalXmlReader::read(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In JournalXmlReader::read...path=" << path;
    QFile file(path);
    if (!ExchangeOpen::forReading(file, &m_status)) {
        // Entries of an earlier reading would otherwise stay beside the new failure status.
        clear();
        return false;
    }
    return read(&file);
}

bool JournalXmlReader::read(QIODevice *device)
{
    // Has to come before prepareLookUps(), which destroys the tags and bookmarks made for the
    // entries of the reading before.
    clear();
    prepareLookUps();
    JournalXmlParse parse;
    m_status = parse.read(device, m_progress, [this](JournalXmlRecord &&record) {
        // One list for the whole record: when it makes three entries, all three get the same
        // missing paths.
        QStringList missingPaths;
        for (std::unique_ptr<KvJournal> &entry : entriesFrom(record, &missingPaths)) {
            // Ownership passes to m_entries. The append after it keeps both lists in step, so that
            // index i means the same entry in each.
            m_entries.append(entry.release());
            m_gaps.categoryPathsByEntry.append(missingPaths);
        }
        return true;
    });
    // The status can turn bad after many entries were taken in; those are dropped, so the result
    // is the whole file or nothing.
    if (!m_status.isOk()) {
        clear();
        return false;
    }
    m_title = parse.title();
    m_description = parse.description();
    return true;
}

int JournalXmlReader::importFile(const QString &path)
{
    qCDebug(lcExchange).noquote() << "In JournalXmlReader::importFile...path=" << path;
    clear();
    QFile file(path);
    if (!ExchangeOpen::forReading(file, &m_status))
        return -1;
    return importFrom(&file);
}

// Returns the number of entries stored, or -1 with the reason in m_status.
int JournalXmlReader::importFrom(QIODevice *device)
{
    clear();
    KvDbBuffer::JournalImport import(m_cache);
    prepareLookUps();
    JournalXmlParse parse;
    // The sink runs on the calling thread, so m_cache and the import are not touched by the thread
    // that parses ahead.
    m_status = JournalXmlReadAhead::read(parse, device, m_progress, [this, &import](JournalXmlRecord &&record) {
        QStringList missingPaths; // nothing is made for an entry stored as it is read
        // The entries die with this vector after the loop, so a long file does not pile them up
        // here.
        for (const std::unique_ptr<KvJournal> &entry : entriesFrom(record, &missingPaths)) {
            // False ends the reading with StoreFailed, which is turned into the database's own
            // reason further down.
            if (!import.addTransient(entry.get()))
                return false;
        }
        return true;
    });
    // The parser may be looked at here because the reading thread has been joined by now.
    m_title = parse.title();
    m_description = parse.description();
    // commit() runs only after a reading without error. If the status is still good below, it was
    // the commit that failed; a cancelled or malformed file keeps its own status.
    if (m_status.isOk() && import.commit())
        return import.count();
    // A store the database refused (an entry or the commit) says why.
    if (m_status.isOk() || m_status.code() == ExchangeStatus::StoreFailed)
        m_status = ExchangeStatus::storeRefused(tr("The entries could not be stored"), import.error());
    return -1;
}

// Takes the journal's names once per reading, so that entries are matched by table and not by
// searching. Where two items share a path, address or text, the first in the cache's list is used.
void JournalXmlReader::prepareLookUps()
{
    m_newTags.clear();
    m_newBookmarks.clear();
    m_categoriesByPath.clear();
    m_bookmarksByUrl.clear();
    m_tagsByText.clear();
    m_typeNames.clear();
    // Only types without a parent go in: the set answers whether a gap's type exists and just its
    // subtype is missing.
    for (KvTypeJournal *type : m_cache.getAllJournalTypes()) {
        if (type && type->getParentId() == 0)
            m_typeNames.insert(type->getName());
    }
    for (KvCategory *category : m_cache.getAllCategories()) {
        if (category && !m_categoriesByPath.contains(category->getFullString()))
            m_categoriesByPath.insert(category->getFullString(), category);
    }
    for (KvBookmark *bookmark : m_cache.getAllBookmarks()) {
        if (bookmark && !m_bookmarksByUrl.contains(bookmark->getUrl()))
            m_bookmarksByUrl.insert(bookmark->getUrl(), bookmark);
    }
    for (KvTag *tag : m_cache.getAllTags()) {
        if (tag && !m_tagsByText.contains(tag->getText()))
            m_tagsByText.insert(tag->getText(), tag);
    }
    // Copied for each entry, which keeps its values wherever the record leaves a field unset.
    m_prototype = std::make_unique<KvJournal>(); // its summary mode is the journal's setting
}

// `entries` is how many entries the record makes. A pair missing from a record that makes three
// and then from one that makes one ends with 3 + 1 = 4, even if a record repeats the pair.
void JournalXmlReader::noteTypeSubtype(const QString &type, const QString &subtype, int entries, QSet<QString> *noted)
{
    // Each pair once per entry; the unit separator cannot stand in a name of the file.
    if (noted->contains(type + QChar(0x1f) + subtype))
        return;
    noted->insert(type + QChar(0x1f) + subtype);
    const QPair<QString, QString> key(type, subtype);
    auto row = m_gapTypeRows.constFind(key);
    if (row == m_gapTypeRows.cend()) {
        // The size before the append is the index of the row about to be added.
        row = m_gapTypeRows.insert(key, int(m_gaps.typeSubtypes.size()));
        m_gaps.typeSubtypes.append({type, subtype, m_typeNames.contains(type), 0});
    }
    m_gaps.typeSubtypes[*row].entries += entries;
}

std::vector<std::unique_ptr<KvJournal>> JournalXmlReader::entriesFrom(const JournalXmlRecord &record,
                                                                      QStringList *missingPaths)
{
    std::vector<std::unique_ptr<KvJournal>> entries;
    if (!record.isSpread()) {
        // Pages after the first ten are held, as an entry read from a journal holds them.
        entries.emplace_back(entryFrom(record, 1, missingPaths));
        KvJournal *entry = entries.back().get();
        QList<KvJournal::Page> held;
        for (const JournalXmlRecord::Page &page : record.pages) {
            // A negative index means the entry is full; the pages from there on are held, in file
            // order.
            const int index = entry->addPage(QString(), QString());
            if (index >= 0)
                entry->setPage(index, page.title, page.description, page.content);
            else
                held.append({page.title, page.description, page.content});
        }
        if (!held.isEmpty())
            entry->setHeldPages(held);
        return entries;
    }
    // Every page in its place, each spread one by the pages it is spread
    // over; ten to an entry, as a spread of a stored entry fills them.
    QList<KvJournal::Page> pages;
    pages.reserve(record.pageCount());
    for (const JournalXmlRecord::Page &page : record.pages) {
        if (page.spread.isEmpty()) {
            pages.append({page.title, page.description, page.content});
            continue;
        }
        // The first piece keeps the page's title and the second is numbered 2; the description is
        // repeated on all of them.
        for (int k = 0; k < page.spread.size(); ++k) {
            pages.append({k == 0 ? page.title : KvDbBuffer::spreadPageTitle(page.title, k + 1), page.description,
                          page.spread.at(k)});
        }
    }
    const int kMaxPages = KvJournal::kMaxPages;
    // Rounds up: 23 pages at ten to an entry give (23 + 9) / 10 = 3 entries. A spread record has
    // at least one page, so there is always a first entry.
    const int parts = int((pages.size() + kMaxPages - 1) / kMaxPages);
    entries.emplace_back(entryFrom(record, parts, missingPaths));
    // Parts are numbered from 1 for titles, so the first continuation is part 2.
    for (int part = 1; part < parts; ++part)
        entries.emplace_back(continuationOf(entries.front().get(), part + 1, parts));
    for (int part = 0; part < parts; ++part) {
        KvJournal *entry = entries.at(std::size_t(part)).get();
        const int first = part * kMaxPages;
        // With 23 pages, the last part starts at 20 and takes min(10, 3) = 3.
        const int count = qMin(kMaxPages, int(pages.size()) - first);
        for (int i = 0; i < count; ++i) {
            const KvJournal::Page &page = pages.at(first + i);
            entry->setPage(i, page.title, page.description, page.content);
        }
        entry->setPageCount(count);
    }
    return entries;
}

// Carries over what files the entry (date, type, categories, tags) and a continued title.
// Favorite, summary, prompt and bookmarks stay with the first entry alone. The caller owns the
// result.
KvJournal *JournalXmlReader::continuationOf(KvJournal *first, int part, int parts)
{
    auto *entry = new KvJournal(*m_prototype);
    entry->setContentsRetrieved(true);
    entry->setPromptRetrieved(true);
    entry->setTagsRetrieved(true);
    entry->setCategoriesRetrieved(true);
    entry->setBookmarksRetrieved(true);
    entry->setTitle(KvDbBuffer::continuedTitle(first->getTitle(), part, parts));
    entry->setDate(first->getDate());
    entry->setJournalTypeId(first->getIdType());
    entry->setJournalSubtypeId(first->getIdSubtype());
    entry->setCategories(first->getCategories());
    entry->setTags(first->getTags());
    return entry;
}

// Returns a new entry without pages, which the caller owns and fills. Along the way it records in
// m_gaps what the journal lacks, and adds to missingPaths the category paths that could be made.
KvJournal *JournalXmlReader::entryFrom(const JournalXmlRecord &record, int entries, QStringList *missingPaths)
{
    auto *entry = new KvJournal(*m_prototype);
    // Everything the entry holds comes from the file: nothing is read for it.
    entry->setContentsRetrieved(true);
    entry->setPromptRetrieved(true);
    entry->setTagsRetrieved(true);
    entry->setCategoriesRetrieved(true);
    entry->setBookmarksRetrieved(true);
    if (record.title)
        entry->setTitle(*record.title);
    if (record.date)
        entry->setDate(*record.date);
    if (record.favorite)
        entry->setFavorite(*record.favorite);
    if (record.summary)
        entry->setSummary(*record.summary);
    if (record.summaryType)
        entry->setSummaryType(*record.summaryType);
    if (record.prompt)
        entry->setPrompt(*record.prompt);
    QSet<QString> notedTypes;
    for (const auto &[type, subtype] : record.typeSubtypes) {
        // A half pair is noted without asking the cache; a full one is noted when the cache cannot
        // set it.
        if (type.isEmpty() || subtype.isEmpty() || !m_cache.utilSetJournalTypeSubtype(entry, type, subtype))
            noteTypeSubtype(type, subtype, entries, &notedTypes);
    }
    // A bookmark, category or tag the entry names twice is linked once.
    QSet<KvBookmark *> bookmarks;
    for (const JournalXmlRecord::Bookmark &bookmark : record.bookmarks) {
        KvBookmark *found = bookmarkFor(bookmark.url, bookmark.title, bookmark.description);
        // Comparing pointers is enough, since bookmarkFor() gives the same object for the same
        // address.
        if (found && !bookmarks.contains(found)) {
            bookmarks.insert(found);
            entry->addBookmarkAssociation(found);
        }
    }
    QSet<KvCategory *> categories;
    QSet<QString> missing;
    for (const QString &path : record.categoryPaths) {
        KvCategory *category = m_categoriesByPath.value(path);
        // A repeated known category fails this test and the next one, so nothing happens for it.
        if (category && !categories.contains(category)) {
            categories.insert(category);
            entry->addCategoryAssociation(category);
        } else if (!category && !path.isEmpty() && !missing.contains(path)) {
            missing.insert(path);
            auto row = m_gapCategoryRows.constFind(path);
            if (row == m_gapCategoryRows.cend()) {
                row = m_gapCategoryRows.insert(path, int(m_gaps.categories.size()));
                // Starts at 0 because the count is added below for new and known rows alike.
                m_gaps.categories.append({path, 0, !KvDbBuffer::categoryPathNames(path).isEmpty()});
            }
            JournalXmlGaps::Category &gap = m_gaps.categories[*row];
            gap.entries += entries;
            if (gap.makeable)
                missingPaths->append(path);
        }
    }
    QSet<KvTag *> tags;
    for (const QString &text : record.tags) {
        KvTag *tag = tagFor(text);
        if (tag && !tags.contains(tag)) {
            tags.insert(tag);
            entry->addTagAssociation(tag);
        }
    }
    return entry;
}

// A new tag goes into the table at once, so the next entry with the same text shares it. The
// table's plain pointers stay valid as m_newTags grows, because only the owning pointers move.
KvTag *JournalXmlReader::tagFor(const QString &text)
{
    if (KvTag *tag = m_tagsByText.value(text))
        return tag;
    m_newTags.push_back(std::make_unique<KvTag>(-1, text, 0, 0));
    m_tagsByText.insert(text, m_newTags.back().get());
    return m_newTags.back().get();
}

// The address alone decides: name and description are used just for a new bookmark, so the first
// one read with an address sets them for the rest of the file.
KvBookmark *JournalXmlReader::bookmarkFor(const QString &url, const QString &name, const QString &description)
{
    if (KvBookmark *bookmark = m_bookmarksByUrl.value(url))
        return bookmark;
    m_newBookmarks.push_back(std::make_unique<KvBookmark>(-1, name, description, url, false));
    m_bookmarksByUrl.insert(url, m_newBookmarks.back().get());
    return m_newBookmarks.back().get();
}
