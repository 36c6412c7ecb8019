/*
 * Builds journal entries from database rows and fills in their pages. Columns are read by
 * position, so each column string and the reader after it must change together. Reading pages
 * gathers and sorts all rows first and touches the entry only once the read has succeeded.
 */
#include "storage/journalrows.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "storage/rowreader.h"

#include <algorithm>

namespace JournalRows {

const char *const kColumns = "jnl_id, jnl_title, jnl_summary, jnl_summary_type, jnl_date, type_id, favorite";

KvJournal *journalFromRow(const RowReader &row)
{
    // Most entries keep the first words as their summary: their code is not made again for each.
    static const QString firstWords = QStringLiteral("JST_FIRST");
    const QString summaryType = row.textIs(3, QLatin1String("JST_FIRST")) ? firstWords : row.textAt(3);
    return new KvJournal(row.intAt(0), row.textAt(1), KvDbBuffer::dbdecode(row.textAt(2)), summaryType,
                         row.textAt(4), row.intAt(5), row.intAt(6));
}

const char *const kListColumns = "jnl_id, jnl_title, jnl_summary_type, jnl_date, type_id, favorite";

KvJournal *journalFromListRow(const RowReader &row)
{
    static const QString firstWords = QStringLiteral("JST_FIRST");
    // Without the summary column, the code and what follows sit one position lower than in
    // journalFromRow.
    const QString summaryType = row.textIs(2, QLatin1String("JST_FIRST")) ? firstWords : row.textAt(2);
    auto *entry =
        new KvJournal(row.intAt(0), row.textAt(1), QString(), summaryType, row.textAt(3), row.intAt(4), row.intAt(5));
    // Tells the empty summary passed above, which means not read, from a summary that is really
    // empty.
    entry->setSummaryRetrieved(false);
    return entry;
}

void sortByPageOrder(QList<PageRow> &rows)
{
    // Orders 2, 0, 2, -1 become -1, 0, 2, 2, the two 2s staying in row order.
    std::stable_sort(rows.begin(), rows.end(), [](const PageRow &a, const PageRow &b) { return a.order < b.order; });
}

int readPages(KvJournal *entry)
{
    RowReader row(QStringLiteral("SELECT page_content, page_order, page_title, page_description "
                                 "FROM jnl2page WHERE jnl_id = ? ORDER BY rowid"),
                  {entry->getId()});
    QList<PageRow> rows;
    while (row.next()) {
        rows.append(
            {row.intAt(1), {row.textAt(2), KvDbBuffer::dbdecode(row.textAt(3)), KvDbBuffer::dbdecode(row.textAt(0))}});
    }
    // The pages of a failed read are no page count: the entry keeps its own.
    if (!row.isOk())
        return -1;
    sortByPageOrder(rows);
    // With a limit of ten, 13 rows fill slots 0 to 9 and rows 10 to 12 are held.
    const int shown = int(qMin<qsizetype>(rows.size(), KvJournal::kMaxPages));
    entry->setPageCount(shown);
    for (int i = 0; i < shown; ++i) {
        const KvJournal::Page &page = rows.at(i).page;
        entry->setPage(i, page.title, page.description, page.content);
    }
    QList<KvJournal::Page> held;
    for (qsizetype i = shown; i < rows.size(); ++i)
        held.append(rows.at(i).page);
    // An empty list is still set when the entry holds pages from an earlier read, which would
    // otherwise linger.
    if (!held.isEmpty() || !entry->getHeldPages().isEmpty())
        entry->setHeldPages(held);
    return entry->getPageCount();
}

} // namespace JournalRows
