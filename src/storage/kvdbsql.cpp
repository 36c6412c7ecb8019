/*
 * Runs groups of write statements so that all of them take effect or none, and stores start-up
 * values that way. The transaction helpers leave at the first failure and commit last; leaving
 * earlier undoes what was done. The start-up savers all end in replaceStartupRow. The reference
 * helpers run a single UPDATE and open no transaction themselves, so a caller that combines them
 * with other writes needs its own.
 */
#include "storage/kvdbsql.h"
#include "base/sqlexec.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"
#include "storage/freshids.h"
#include "storage/writevalues.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

int KvDbSql::nextId(const QString &table, const QString &keyColumn)
{
    return FreshIds::next(table, keyColumn);
}

int KvDbSql::insertWithNextId(const QString &table, const QString &keyColumn,
                              const QList<QPair<QString, QVariantList>> &statements)
{
    SqlTransaction tx;
    const int id = tx.isActive() ? nextId(table, keyColumn) : -1;
    if (id < 1)
        return -1;
    for (const auto &statement : statements) {
        // The new id is bound first, so the first placeholder of each statement must be the key:
        // id 8 with the value "a" binds 8, then "a".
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
    // The list has no length, so it must end with a null pointer.
    for (const char *const *sql = statements; *sql; ++sql) {
        if (!SqlExec::exec(QLatin1String(*sql), {id}))
            return false;
    }
    return tx.commit();
}

bool KvDbSql::clearReferences(RceReferenceType kind, int id)
{
    // Bound as text, since vr_rcvalue is compared with texts: 12 becomes "12".
    return clearReferencesIn(kind, QStringLiteral("?"), {QString::number(id)});
}

bool KvDbSql::clearReferencesIn(RceReferenceType kind, const QString &ids, const QVariantList &values)
{
    // This arg fills %1 and leaves %2 for the branches below, so ids must not contain a % marker
    // itself.
    const QString sql = QStringLiteral("UPDATE rcvalue_reference SET vr_rcvalue = '-1' WHERE vr_rcvalue IN (%1) AND "
                                       "mrid IN (SELECT mrid FROM rcmeta_reference WHERE %2)")
                            .arg(ids);
    // NOT IN yields NULL for a null kind, hence the separate IS NULL test. The values of ids are
    // bound before the kinds because %1 stands first in the statement.
    if (kind == RCR_JOURNAL)
        return SqlExec::exec(sql.arg(QStringLiteral("mr_reftype IS NULL OR mr_reftype NOT IN (?, ?)")),
                             values
                                 + QVariantList{RcCodes::toText(RcCodes::ReferenceTypes, RCR_BOOKMARK),
                                                RcCodes::toText(RcCodes::ReferenceTypes, RCR_RECORD)});
    return SqlExec::exec(sql.arg(QStringLiteral("mr_reftype = ?")),
                         values + QVariantList{RcCodes::toText(RcCodes::ReferenceTypes, kind)});
}

bool KvDbSql::replaceStartupRow(const QString &key, const QVariant &value)
{
    // Delete and insert together: a failed insert must not lose the old row.
    SqlTransaction tx;
    if (!tx.isActive())
        return false;
    // Removes whatever rows the key has, so that one is left after the insert, whether or not the
    // key was stored before.
    if (!SqlExec::exec(QStringLiteral("DELETE FROM startup WHERE field = ?"), {key}))
        return false;
    if (!SqlExec::exec(QStringLiteral("INSERT INTO startup (field, value) VALUES (?, ?)"), {key, value}))
        return false;
    return tx.commit();
}

bool KvDbSql::saveStartupValue(const QString &key, const QString &value)
{
    qCDebug(lcStorage) << "In KvDbSql::saveStartupValue..." << key;
    return replaceStartupRow(key, WriteValues::text(value)); // an empty value is '', never NULL
}

bool KvDbSql::saveStartupPromptLibrary(int id)
{
    qCDebug(lcStorage) << "In KvDbSql::saveStartupPromptLibrary...";
    // The id is bound as a number, while getStartupValue gives it back as text.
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
