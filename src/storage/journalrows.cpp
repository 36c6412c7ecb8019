#include "storage/journalrows.h"
#include "model/kvjournal.h"
#include "storage/kvdbbuffer.h"
#include "storage/sqlexec.h"

#include <QSqlQuery>

namespace JournalRows {

const char *const kColumns = "jnl_id, jnl_title, jnl_summary, jnl_summary_type, jnl_date, type_id, favorite";

KvJournal *journalFromRow(const QSqlQuery &q)
{
    return new KvJournal(q.value(0).toInt(), q.value(1).toString(), KvDbBuffer::dbdecode(q.value(2).toString()),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toInt(), q.value(6).toInt());
}

int readPages(KvJournal *entry)
{
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT page_content, page_order, page_title, page_description "
                                              "FROM jnl2page WHERE jnl_id = ?"),
                               {entry->getId()}, &ok);
    int rows = 0;
    while (ok && q.next()) {
        entry->setPage(q.value(1).toInt(), q.value(2).toString(), KvDbBuffer::dbdecode(q.value(3).toString()),
                       KvDbBuffer::dbdecode(q.value(0).toString()));
        ++rows;
    }
    entry->setPageCount(rows);
    return entry->getPageCount();
}

} // namespace JournalRows
