/*
 * Runs SQL with bound values and keeps the text of the last failure per connection. The
 * convenience calls lead into runOn, which refuses writes during a long store's events, then
 * prepares, binds and executes; execEach has its own path so that one prepared statement serves
 * many rows. noteFailure raises a program-wide counter and stores the text under the connection's
 * name. Since a query that started well can still fail while its rows are read, scalar and
 * forEachId end with noteStepFailure. A later success leaves the stored text in place until
 * clearLastError.
 */
#include "base/sqlexec.h"
#include "base/longstore.h"
#include "base/tracelog.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QStringList>

#include <atomic>

namespace SqlExec {
namespace {
// The database's own words, as SQLite gave them ("database is locked",
// "database or disk is full", "attempt to write a readonly database").
QString errorText(const QSqlQuery &q, const QSqlDatabase &db)
{
    const QSqlError error = q.lastError().isValid() ? q.lastError() : db.lastError();
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

// A write outside a transaction, begun while a long store handles its
// events, is refused as SqlTransaction refuses one inside (longstore.h).
bool refusedWhileLongStoreRuns(const QSqlDatabase &db, const QString &sql)
{
    if (!LongStore::isYielding() || db.connectionName() != QLatin1String(QSqlDatabase::defaultConnection))
        return false;
    static const QStringList writes{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                    QStringLiteral("REPLACE")};
    // The first word decides, in any letter case and after leading blanks: "  insert into t"
    // counts as a write, "SELECT 1" does not.
    const QStringView statement = QStringView(sql).trimmed();
    for (const QString &verb : writes) {
        if (statement.startsWith(verb, Qt::CaseInsensitive)) {
            qCWarning(lcStorage) << "Write refused while a long store runs:" << LongStore::running();
            // No statement reached the database here, so the text is stored without raising
            // failureCount().
            setLastError(db, LongStore::busyText());
            return true;
        }
    }
    return false;
}

// Only grows, so FailureWatch can compare two readings; atomic because it is changed outside
// g_errorsLock.
std::atomic<quint64> g_failures{0};
QMutex g_errorsLock;
// Callers hold g_errorsLock for as long as they use the returned reference.
QHash<QString, QString> &errors()
{
    static QHash<QString, QString> byConnection;
    return byConnection;
}
}

void noteFailure(const QSqlDatabase &db, const QString &errorText)
{
    ++g_failures;
    setLastError(db, errorText);
}

void setLastError(const QSqlDatabase &db, const QString &text)
{
    QMutexLocker lock(&g_errorsLock);
    errors().insert(db.connectionName(), text);
}

void clearLastError(const QSqlDatabase &db)
{
    QMutexLocker lock(&g_errorsLock);
    errors().remove(db.connectionName());
}

QString lastError(const QSqlDatabase &db)
{
    QMutexLocker lock(&g_errorsLock);
    return errors().value(db.connectionName());
}

quint64 failureCount() { return g_failures.load(); }

QSqlQuery run(const QString &sql, const QVariantList &values, bool *ok)
{
    return runOn(QSqlDatabase::database(), sql, values, ok);
}

QSqlQuery runOn(const QSqlDatabase &db, const QString &sql, const QVariantList &values, bool *ok)
{
    if (refusedWhileLongStoreRuns(db, sql)) {
        if (ok)
            *ok = false;
        return QSqlQuery(db);
    }
    QSqlQuery q(db);
    // Must be set before the statement runs. The caller can then only move forward through the
    // rows, and the driver need not keep those already read.
    q.setForwardOnly(true);
    bool done = q.prepare(sql);
    if (done) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        done = q.exec();
    }
    // A failed prepare and a failed execution both end here, so either is noted once.
    if (!done) {
        qCWarning(lcStorage) << "Statement failed on" << db.connectionName() << ":" << sql << q.lastError().text();
        noteFailure(db, errorText(q, db));
    }
    if (ok)
        *ok = done;
    return q;
}

bool exec(const QString &sql, const QVariantList &values)
{
    return execOn(QSqlDatabase::database(), sql, values);
}

bool execOn(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    bool ok = false;
    runOn(db, sql, values, &ok);
    return ok;
}

QVariant scalar(const QString &sql, const QVariantList &values, const QVariant &fallback, bool *ok)
{
    bool ran = false;
    QSqlQuery q = run(sql, values, &ran);
    QVariant value = fallback;
    // Steps to the end although one value is wanted: an error in a later row shows only when
    // next() reaches it. Rows 3 and 7 give 7.
    while (ran && q.next())
        value = q.value(0);
    if (ran)
        ran = !noteStepFailure(q);
    if (ok)
        *ok = ran;
    // A failure while stepping discards the value already read, so a partial result is not
    // returned.
    return ran ? value : fallback;
}

bool noteStepFailure(const QSqlQuery &q)
{
    // next() returns false at the end of the rows and on an error alike; a valid lastError tells
    // the two apart.
    if (!q.lastError().isValid())
        return false;
    // A query object only knows its driver: the default connection is the
    // one stepped through this namespace's readers.
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    qCWarning(lcStorage) << "Statement failed while reading rows:" << q.lastError().text();
    noteFailure(db, q.lastError().text());
    return true;
}

bool execEach(const QString &sql, const QList<QVariantList> &rows)
{
    const QSqlDatabase db = QSqlDatabase::database();
    if (refusedWhileLongStoreRuns(db, sql))
        return false;
    QSqlQuery q(db);
    auto failed = [&] {
        qCWarning(lcStorage) << "Statement failed:" << sql << q.lastError().text();
        noteFailure(db, errorText(q, db));
        return false;
    };
    if (!q.prepare(sql))
        return failed();
    // No transaction is opened here: when the third row fails, the first two stay written unless a
    // transaction of the caller undoes them. An empty list succeeds once the statement is
    // prepared.
    for (const QVariantList &values : rows) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            return failed();
    }
    return true;
}

int forEachId(const QString &sql, const QVariantList &values, const std::function<void(int)> &each)
{
    bool ok = false;
    QSqlQuery q = run(sql, values, &ok);
    int rows = 0;
    while (ok && q.next()) {
        each(q.value(0).toInt());
        ++rows;
    }
    // Rows handed over before a failure stay counted, so the returned number alone does not show a
    // short read; the failure count does.
    if (ok)
        noteStepFailure(q);
    return rows;
}

int maxId(const QString &table, const QString &keyColumn)
{
    // Table and column names come from the program's own constants.
    const QVariant v = scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table), {}, -1);
    // MAX over an empty table yields one row holding NULL, which becomes 0; the fallback of -1 is
    // not null and passes through.
    return v.isNull() ? 0 : v.toInt();
}

} // namespace SqlExec
