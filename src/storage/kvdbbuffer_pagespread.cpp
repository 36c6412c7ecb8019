// Pages found stored larger than a page may hold, spread over pages within
// the limit (PageSpread), the entry's own and those of entries that continue it.
#include "base/sqlexec.h"
#include "base/tracelog.h"
#include "model/kvjournal.h"
#include "storage/cachetransaction.h"
#include "storage/kvdbbuffer.h"
#include "storage/pagespread.h"

#include <memory>
#include <optional>

namespace {

// The entry's pages in order, each larger than a page may hold replaced by
// the pages it spreads over: the first keeps its title, the others are
// numbered after it ("Diary (2)", "Diary (3)", ...). Null when none is too large.
std::optional<QList<KvJournal::Page>> spreadPages(KvJournal *entry)
{
    QList<KvJournal::Page> pages;
    bool spread = false;
    for (int i = 0; i < entry->getPageCount(); ++i) {
        const QString content = entry->getPageContent(i);
        const QString title = entry->getPageTitle(i);
        const QString description = entry->getPageDescription(i);
        if (!PageSpread::isTooLarge(content)) {
            pages.append({title, description, content});
            continue;
        }
        spread = true;
        const QStringList parts = PageSpread::split(content).pages;
        for (int k = 0; k < parts.size(); ++k) {
            pages.append({k == 0 ? title : KvDbBuffer::tr("%1 (%2)").arg(title).arg(k + 1), description, parts.at(k)});
        }
    }
    if (!spread)
        return std::nullopt;
    return pages;
}

} // namespace

bool KvDbBuffer::spreadLargePages(KvJournal *entry, QList<int> *continued)
{
    qCDebug(lcStorage) << "In KvDbBuffer::spreadLargePages...";
    const QSqlDatabase db = QSqlDatabase::database();
    SqlExec::clearLastError(db);
    if (continued)
        continued->clear();
    if (!entry || entry->getId() < 1 || m_keeper.wasDropped(entry))
        return false;
    const SqlExec::FailureWatch reads;
    entry->getPageContent(0); // a stored entry reads its pages once
    if (!reads.clean() || !entry->unreadValues().isEmpty())
        return false;
    const std::optional<QList<KvJournal::Page>> pages = spreadPages(entry);
    if (!pages)
        return true;
    const int kMaxPages = KvJournal::kMaxPages;
    const int parts = int((pages->size() + kMaxPages - 1) / kMaxPages);
    const KvJournal before = *entry;
    const auto fillPages = [&pages, kMaxPages](KvJournal *into, int part) {
        const int first = part * kMaxPages;
        const int count = qMin(kMaxPages, int(pages->size()) - first);
        for (int i = 0; i < count; ++i) {
            const KvJournal::Page &page = pages->at(first + i);
            into->setPage(i, page.title, page.description, page.content);
        }
        into->setPageCount(count);
    };
    QList<int> made;
    {
        CacheTransaction tx(m_keeper);
        bool stored = tx.isActive();
        if (stored) {
            fillPages(entry, 0);
            stored = saveJournalToDB(entry);
        }
        for (int part = 1; stored && part < parts; ++part) {
            std::unique_ptr<KvJournal> next(createJournalEntry());
            next->setTitle(tr("%1 (continued, %2 of %3)").arg(entry->getTitle()).arg(part + 1).arg(parts));
            next->setDate(entry->getDate());
            next->setJournalSubtypeId(entry->getIdSubtype());
            next->setCategories(entry->getCategories());
            next->setTags(entry->getTags());
            fillPages(next.get(), part);
            // Nothing of it is stored yet: nothing is to be read for it.
            next->setContentsRetrieved(true);
            next->setPromptRetrieved(true);
            next->setTagsRetrieved(true);
            next->setCategoriesRetrieved(true);
            next->setBookmarksRetrieved(true);
            stored = saveJournalToDB(next.get());
            if (stored)
                made.append(next.release()->getId()); // the cache holds it now
        }
        if (!stored || !tx.commit()) {
            *entry = before;
            return false;
        }
    }
    if (continued)
        *continued = made;
    return true;
}
