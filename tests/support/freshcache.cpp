#include "freshcache.h"
#include "testdatabases.h"

#include "storage/freshids.h"
#include "storage/kvdbbuffer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

FreshCache::FreshCache()
    : m_path(TestDatabases::openFreshJournal())
{
    if (m_path.isEmpty())
        return;
    m_buffer = new KvDbBuffer;
    gpBuf = m_buffer;
}

FreshCache::~FreshCache()
{
    if (gpBuf == m_buffer)
        gpBuf = nullptr;
    delete m_buffer;
    TestDatabases::closeJournal();
}

void FreshCache::reopen()
{
    if (gpBuf == m_buffer)
        gpBuf = nullptr;
    delete m_buffer;
    m_buffer = nullptr;
    FreshIds::forgetDatabase(m_path);
    if (!TestDatabases::openJournal(m_path))
        return;
    m_buffer = new KvDbBuffer;
    gpBuf = m_buffer;
}

bool FreshCache::exec(const QString &sql)
{
    QSqlQuery q;
    if (q.exec(sql))
        return true;
    qWarning() << sql << q.lastError().text();
    return false;
}

bool FreshCache::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q;
    if (q.prepare(sql)) {
        for (const QVariant &value : values)
            q.addBindValue(value);
        if (q.exec())
            return true;
    }
    qWarning() << sql << q.lastError().text();
    return false;
}

QVariant FreshCache::scalar(const QString &sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

int FreshCache::count(const QString &sql)
{
    return scalar(sql).toInt();
}

int FreshCache::entryLinks(int entryId, const char *table, const char *column, int itemId)
{
    return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE jnl_id = %2 AND %3 = %4")
                     .arg(QLatin1String(table))
                     .arg(entryId)
                     .arg(QLatin1String(column))
                     .arg(itemId));
}
