#include "storage/kvdbfillsql.h"
#include "storage/rowreader.h"
#include "base/sqlexec.h"
#include "base/tracelog.h"

#include <algorithm>
#include <vector>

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
    // The owners that exist, less the skipped ones; then every link is read
    // once, in table order, and counted here. (Grouped by the database, the
    // links were sorted first, which took a good part of the journal
    // manager's start on a large journal.) Table and column names are the
    // program's own constants.
    RowReader ownerRows(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL")
                            .arg(QLatin1String(ownerTable), QLatin1String(ownerKey)));
    std::vector<int> owners;
    while (ownerRows.next())
        owners.push_back(ownerRows.intAt(0));
    std::sort(owners.begin(), owners.end());
    std::vector<int> left(skipped.cbegin(), skipped.cend());
    std::sort(left.begin(), left.end());
    const auto counted = [&owners, &left](int owner) {
        return std::binary_search(owners.cbegin(), owners.cend(), owner)
               && !std::binary_search(left.cbegin(), left.cend(), owner);
    };
    RowReader row(QStringLiteral("SELECT tag_id, %2 FROM %1 WHERE %2 IS NOT NULL")
                      .arg(QLatin1String(linkTable), QLatin1String(ownerKey)));
    QHash<int, int> counts;
    while (row.next()) {
        if (counted(row.intAt(1)))
            ++counts[row.intAt(0)];
    }
    if (ok)
        *ok = ownerRows.isOk() && row.isOk();
    return counts;
}
