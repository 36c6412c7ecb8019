#include "storage/kvdbfillsql.h"
#include "storage/rowreader.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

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

QHash<int, int> KvDbFillSql::countTagLinks(const char *linkTable, const char *ownerTable, const char *ownerKey,
                                           const QList<int> &skipped, bool *ok)
{
    QStringList ids;
    ids.reserve(skipped.size());
    for (int id : skipped)
        ids.append(QString::number(id));
    // Links of owners that exist only; the owners' ids are searched as a set
    // (a join would read the links in the order of their tags, at random).
    // Table and column names are the program's own constants.
    RowReader row(QStringLiteral("SELECT tag_id, COUNT(*) FROM %1 "
                                 "WHERE %3 IN (SELECT %3 FROM %2) "
                                 "AND %3 NOT IN (SELECT value FROM json_each(?)) "
                                 "GROUP BY tag_id")
                      .arg(QLatin1String(linkTable), QLatin1String(ownerTable), QLatin1String(ownerKey)),
                  {QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')});
    QHash<int, int> counts;
    while (row.next())
        counts.insert(row.intAt(0), row.intAt(1));
    if (ok)
        *ok = row.isOk();
    return counts;
}
