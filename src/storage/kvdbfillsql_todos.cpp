#include "storage/kvdbfillsql.h"
#include "storage/sqlexec.h"
#include "storage/tracelog.h"

#include <QSqlQuery>

QHash<int, int> KvDbFillSql::countTodoTagLinks() const
{
    qCDebug(lcStorage) << "In KvDbFillSql::countTodoTagLinks...";
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT l.tag_id, COUNT(*) FROM todo2tag l "
                                              "JOIN todos t ON t.todo_id = l.todo_id GROUP BY l.tag_id"),
                               {}, &ok);
    QHash<int, int> counts;
    while (ok && q.next())
        counts.insert(q.value(0).toInt(), q.value(1).toInt());
    return counts;
}
