#include "storage/kvdbsql.h"
#include "base/sqlexec.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

int KvDbSql::nextId(const QString &table, const QString &keyColumn)
{
    const int max = SqlExec::maxId(table, keyColumn);
    return max < 0 ? -1 : max + 1;
}

int KvDbSql::insertWithNextId(const QString &table, const QString &keyColumn,
                              const QList<QPair<QString, QVariantList>> &statements)
{
    SqlTransaction tx;
    const int id = tx.isActive() ? nextId(table, keyColumn) : -1;
    if (id < 1)
        return -1;
    for (const auto &statement : statements) {
        if (!SqlExec::exec(statement.first, QVariantList{id} + statement.second))
            return -1;
    }
    return tx.commit() ? id : -1;
}

bool KvDbSql::execForId(const char *const *statements, int id)
{
    SqlTransaction tx;
    if (!tx.isActive())
        return false;
    for (const char *const *sql = statements; *sql; ++sql) {
        if (!SqlExec::exec(QLatin1String(*sql), {id}))
            return false;
    }
    return tx.commit();
}

bool KvDbSql::replaceStartupRow(const QString &key, const QVariant &value)
{
    // Delete and insert together: a failed insert must not lose the old row.
    SqlTransaction tx;
    if (!tx.isActive())
        return false;
    if (!SqlExec::exec(QStringLiteral("DELETE FROM startup WHERE field = ?"), {key}))
        return false;
    if (!SqlExec::exec(QStringLiteral("INSERT INTO startup (field, value) VALUES (?, ?)"), {key, value}))
        return false;
    return tx.commit();
}

bool KvDbSql::saveStartupValue(const QString &key, const QString &value)
{
    qCDebug(lcStorage) << "In KvDbSql::saveStartupValue..." << key;
    return replaceStartupRow(key, value);
}

bool KvDbSql::saveStartupPromptLibrary(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::saveStartupPromptLibrary...";
    return replaceStartupRow(QStringLiteral("prompt_library_id"), id);
}

bool KvDbSql::saveStartupPlaceLibrary(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::saveStartupPlaceLibrary...";
    return replaceStartupRow(QStringLiteral("place_library_id"), id);
}

bool KvDbSql::saveStartupContactLibrary(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::saveStartupContactLibrary...";
    return replaceStartupRow(QStringLiteral("contact_library_id"), id);
}

bool KvDbSql::saveStartupBookmarkLibrary(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::saveStartupBookmarkLibrary...";
    return replaceStartupRow(QStringLiteral("bookmark_library_id"), id);
}
