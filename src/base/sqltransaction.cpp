#include "base/sqltransaction.h"
#include "base/tracelog.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QHash<QString, int> &depths()
{
    static QHash<QString, int> map;
    return map;
}

bool run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    qCWarning(lcStorage) << "Transaction statement failed:" << sql << q.lastError().text();
    return false;
}
}

SqlTransaction::SqlTransaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    if (!m_db.isOpen())
        return;
    int &d = depths()[m_db.connectionName()];
    if (d == 0) {
        m_active = run(m_db, QStringLiteral("BEGIN"));
    } else {
        m_savepoint = QStringLiteral("sp%1").arg(d);
        m_active = run(m_db, QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    if (m_active)
        ++d;
}

SqlTransaction::~SqlTransaction()
{
    if (m_active)
        rollback();
}

bool SqlTransaction::commit()
{
    if (!m_active)
        return false;
    const bool ok = m_savepoint.isEmpty() ? run(m_db, QStringLiteral("COMMIT"))
                                          : run(m_db, QStringLiteral("RELEASE ") + m_savepoint);
    if (!ok) {
        rollback();
        return false;
    }
    m_active = false;
    --depths()[m_db.connectionName()];
    return true;
}

void SqlTransaction::rollback()
{
    if (!m_active)
        return;
    if (m_savepoint.isEmpty()) {
        run(m_db, QStringLiteral("ROLLBACK"));
    } else {
        // Undo this level's changes and leave the savepoint, keeping the
        // outer transaction open.
        run(m_db, QStringLiteral("ROLLBACK TO ") + m_savepoint);
        run(m_db, QStringLiteral("RELEASE ") + m_savepoint);
    }
    m_active = false;
    --depths()[m_db.connectionName()];
}

int SqlTransaction::depth(const QSqlDatabase &db)
{
    return depths().value(db.connectionName());
}
