#include "storage/kvdbfillsql.h"
#include "storage/rowreader.h"
#include "storage/tracelog.h"


QHash<int, int> KvDbFillSql::countTodoTagLinks() const
{
    qCDebug(lcStorage) << "In KvDbFillSql::countTodoTagLinks...";
    RowReader row(QStringLiteral("SELECT tag_id, COUNT(*) FROM todo2tag "
                                 "WHERE todo_id IN (SELECT todo_id FROM todos) GROUP BY tag_id"));
    QHash<int, int> counts;
    while (row.next())
        counts.insert(row.intAt(0), row.intAt(1));
    return counts;
}
