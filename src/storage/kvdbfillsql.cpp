#include "storage/kvdbfillsql.h"
#include "storage/sqlexec.h"
#include "storage/tracelog.h"

int KvDbFillSql::fillAllStartupValues(QMap<QString, QString> &map) const
{
    qCDebug(lcStorage) << "In KvDbFillSql::fillAllStartupValues...";
    map.clear();
    bool ok = false;
    QSqlQuery q = SqlExec::run(QStringLiteral("SELECT field, value FROM startup ORDER BY field"), {}, &ok);
    int rows = 0;
    while (ok && q.next()) {
        map.insert(q.value(0).toString(), q.value(1).toString());
        ++rows;
    }
    return rows;
}
