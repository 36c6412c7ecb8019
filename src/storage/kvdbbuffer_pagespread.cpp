// Pages found stored larger than a page may hold, spread over pages within
// the limit (PageSpread), the entry's own and those of entries that continue it.
#include "base/sqlexec.h"
#include "base/tracelog.h"
#include "model/kvjournal.h"
#include "model/kvtag.h"
#include "storage/cachetransaction.h"
#include "storage/kvdbbuffer.h"
#include "storage/pagespread.h"

#include <memory>
#include <optional>

namespace {

// The entry's pages in order, each larger than a page may hold replaced by
// the pages it spreads over: the first keeps its title, the others are
// numbered after it ("Diary (2)", "Diary (3)", ...). A page that holds a
// part no page break divides stays as it is (*kept names it). Null when no
// page is spread.
std::optional<QList<KvJournal::Page>> spreadPages(KvJournal *entry, QList<KvDbBuffer::SpreadOutcome::KeptPage> *kept)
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
        const PageSpread::Pieces pieces = PageSpread::spread(content);
        if (!pieces.withinLimit) {
            // Spread, it would still hold a page too large, and pages that
            // only lead up to it: it is left as it is.
            kept->append({i, title, PageSpread::partName(content, pieces.largePart), pieces.largePart.bytes});
            pages.append({title, description, content});
            continue;
        }
        spread = true;
        for (int k = 0; k < pieces.pages.size(); ++k) {
            pages.append({k == 0 ? title : KvDbBuffer::spreadPageTitle(title, k + 1), description, pieces.pages.at(k)});
        }
    }
    if (!spread)
        return std::nullopt;
    return pages;
}

} // namespace

QString KvDbBuffer::continuedTitle(const QString &title, int part, int parts)
{
    // One arg(): a title that holds "%2" stays as it is.
    return tr("%1 (continued, %2 of %3)").arg(title, QString::number(part), QString::number(parts));
}

QString KvDbBuffer::spreadPageTitle(const QString &title, int number)
{
    return tr("%1 (%2)").arg(title, QString::number(number));
}

bool KvDbBuffer::spreadLargePages(KvJournal *entry, SpreadOutcome *outcome)
{
    qCDebug(lcStorage) << "In KvDbBuffer::spreadLargePages...";
    const QSqlDatabase db = QSqlDatabase::database();
    SqlExec::clearLastError(db);
    SpreadOutcome done;
    if (outcome)
        *outcome = done;
    if (!entry || entry->getId() < 1 || m_keeper.wasDropped(entry))
        return false;
    const SqlExec::FailureWatch reads;
    entry->getPageContent(0); // a stored entry reads its pages once
    if (!reads.clean() || !entry->unreadValues().isEmpty())
        return false;
    const std::optional<QList<KvJournal::Page>> pages = spreadPages(entry, &done.kept);
    if (!pages) {
        if (outcome)
            *outcome = done;
        return true;
    }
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
    {
        CacheTransaction tx(m_keeper);
        bool stored = tx.isActive();
        if (stored) {
            fillPages(entry, 0);
            stored = saveJournalToDB(entry);
        }
        for (int part = 1; stored && part < parts; ++part) {
            std::unique_ptr<KvJournal> next(createJournalEntry());
            next->setTitle(continuedTitle(entry->getTitle(), part + 1, parts));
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
                done.continued.append(next.release()->getId()); // the cache holds it now
        }
        if (!stored || !tx.commit()) {
            *entry = before;
            return false;
        }
    }
    // Each entry that continues it carries its tags: they count it, as a
    // tag added in the editor counts its entry.
    if (!done.continued.isEmpty()) {
        for (KvTag *tag : entry->loadedTags()) {
            if (tag && tag->getId() >= 1)
                tag->setJournalCount(tag->getJournalCount() + int(done.continued.size()));
        }
        ++m_journalTagsVersion;
    }
    done.stored = true;
    if (outcome)
        *outcome = done;
    return true;
}
