#include "base/sqlexec.h"
#include "base/tracelog.h"

#include <QSqlError>

namespace SqlExec {

QSqlQuery run(const QString &sql, const QVariantList &values, bool *ok)
{
    return runOn(QSqlDatabase::database(), sql, values, ok);
}

QSqlQuery runOn(const QSqlDatabase &db, const QString &sql, const QVariantList &values, bool *ok)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool done = q.prepare(sql);
    if (done) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        done = q.exec();
    }
    if (!done)
        qCWarning(lcStorage) << "Statement failed on" << db.connectionName() << ":" << sql << q.lastError().text();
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

QVariant scalar(const QString &sql, const QVariantList &values, const QVariant &fallback)
{
    bool ok = false;
    QSqlQuery q = run(sql, values, &ok);
    QVariant value = fallback;
    while (ok && q.next())
        value = q.value(0);
    return value;
}

bool execEach(const QString &sql, const QList<QVariantList> &rows)
{
    QSqlQuery q;
    if (!q.prepare(sql)) {
        qCWarning(lcStorage) << "Statement failed:" << sql << q.lastError().text();
        return false;
    }
    for (const QVariantList &values : rows) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec()) {
            qCWarning(lcStorage) << "Statement failed:" << sql << q.lastError().text();
            return false;
        }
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
    return rows;
}

int maxId(const QString &table, const QString &keyColumn)
{
    // Table and column names come from the program's own constants.
    const QVariant v = scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyColumn, table), {}, -1);
    return v.isNull() ? 0 : v.toInt();
}

} // namespace SqlExec
