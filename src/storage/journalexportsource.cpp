#include "storage/journalexportsource.h"
#include "base/tracelog.h"
#include "model/kvbookmark.h"
#include "model/kvcategory.h"
#include "model/kvtag.h"
#include "storage/journalrows.h"
#include "storage/kvdbbuffer.h"
#include "storage/rowreader.h"

#include <QSet>

JournalExportSource::JournalExportSource(KvDbBuffer &cache, const QList<int> &ids, int batchSize)
    : m_cache(cache)
    , m_ids(ids)
    , m_batchSize(qMax(1, batchSize))
{
    // Look-ups by id below come from whole kinds loaded once; the entries'
    // rows come without their pages and summaries.
    m_cache.getAllJournals();
    m_cache.getAllBookmarks();
    m_cache.getAllTags();
    m_cache.getAllCategories();
}

namespace {
// "?, ?, ..." for n values.
QString placeholders(qsizetype n)
{
    QString marks;
    marks.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return marks;
}
}

bool JournalExportSource::readBatch()
{
    m_stored.clear();
    m_batchEnd = int(qMin<qsizetype>(m_ids.size(), m_position + m_batchSize));
    QSet<int> wanted;
    for (int i = m_position; i < m_batchEnd; ++i) {
        if (m_ids.at(i) >= 1)
            wanted.insert(m_ids.at(i));
    }
    if (wanted.isEmpty())
        return true;
    QVariantList values;
    for (int id : std::as_const(wanted)) {
        values.append(id);
        m_stored.insert(id, Stored());
    }
    const QString in = placeholders(values.size());

    // Every stored page, in page order as the entry's own read takes them.
    {
        QHash<int, QList<JournalRows::PageRow>> rows;
        RowReader row(QStringLiteral("SELECT jnl_id, page_order, page_title, page_description, page_content "
                                     "FROM jnl2page WHERE jnl_id IN (%1) ORDER BY rowid")
                          .arg(in),
                      values);
        while (row.next()) {
            rows[row.intAt(0)].append(
                {row.intAt(1),
                 {row.textAt(2), KvDbBuffer::dbdecode(row.textAt(3)), KvDbBuffer::dbdecode(row.textAt(4))}});
        }
        if (!row.isOk())
            return false;
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            JournalRows::sortByPageOrder(it.value());
            QList<JournalExportEntry::Page> &pages = m_stored[it.key()].pages;
            for (const JournalRows::PageRow &page : std::as_const(it.value()))
                pages.append(page.page);
        }
    }
    {
        RowReader row(
            QStringLiteral("SELECT jnl_id, jnl_prompt FROM jnl2prompt WHERE jnl_id IN (%1) ORDER BY rowid").arg(in),
            values);
        while (row.next())
            m_stored[row.intAt(0)].prompt = row.textAt(1); // the last row, as a single read gives
        if (!row.isOk())
            return false;
    }
    {
        RowReader row(QStringLiteral("SELECT jnl_id, jnl_summary FROM jnls WHERE jnl_id IN (%1)").arg(in), values);
        while (row.next())
            m_stored[row.intAt(0)].summary = KvDbBuffer::dbdecode(row.textAt(1));
        if (!row.isOk())
            return false;
    }
    const auto links = [&](const char *table, const char *column, QList<int> Stored::*list) {
        RowReader row(QStringLiteral("SELECT jnl_id, %1 FROM %2 WHERE jnl_id IN (%3) ORDER BY rowid")
                          .arg(QLatin1String(column), QLatin1String(table), in),
                      values);
        while (row.next())
            (m_stored[row.intAt(0)].*list).append(row.intAt(1));
        return row.isOk();
    };
    return links("jnl2bookmark", "bookmark_id", &Stored::bookmarks) && links("jnl2cat", "cat_id", &Stored::categories)
           && links("jnl2tag", "tag_id", &Stored::tags);
}

bool JournalExportSource::next(JournalExportEntry *out)
{
    while (m_ok && m_position < m_ids.size()) {
        if (m_position >= m_batchEnd && !readBatch()) {
            qCWarning(lcStorage) << "The entries to export could not be read";
            m_ok = false;
            return false;
        }
        const int id = m_ids.at(m_position++);
        KvJournal *entry = id >= 1 ? m_cache.findJournal(id) : nullptr; // pages come from the batch
        if (!entry)
            continue;
        const Stored stored = m_stored.value(id);
        *out = JournalExportEntry();
        out->id = id;
        out->title = entry->getTitle();
        out->date = entry->getDate();
        out->favorite = entry->getFavorite();
        out->typeName = entry->getTypeName();
        out->subtypeName = entry->getSubtypeName();
        out->summary = entry->summaryRetrieved() ? entry->getSummary() : stored.summary;
        out->summaryType = entry->getSummaryType();
        out->prompt = entry->promptRetrieved() ? entry->getPrompt() : stored.prompt;
        if (entry->contentsRetrieved()) {
            for (int i = 0; i < entry->getPageCount(); ++i)
                out->pages.append({entry->getPageTitle(i), entry->getPageDescription(i), entry->getPageContent(i)});
            out->pages += entry->getHeldPages();
        } else {
            out->pages = stored.pages;
        }
        if (entry->bookmarksRetrieved()) {
            out->bookmarks = *entry->getBookmarks();
        } else {
            for (int bookmarkId : stored.bookmarks)
                out->bookmarks.append(m_cache.getBookmark(bookmarkId));
        }
        if (entry->categoriesRetrieved()) {
            out->categories = *entry->getCategories();
        } else {
            for (int categoryId : stored.categories)
                out->categories.append(m_cache.getCategory(categoryId));
        }
        if (entry->tagsRetrieved()) {
            out->tags = *entry->getTags();
        } else {
            for (int tagId : stored.tags)
                out->tags.append(m_cache.getTag(tagId));
        }
        return true;
    }
    return false;
}
