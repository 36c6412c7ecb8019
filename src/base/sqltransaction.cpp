#include "base/sqltransaction.h"
#include "base/longstore.h"
#include "base/sqlexec.h"
#include "base/threadstop.h"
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

// A write this long kept the program's thread from the writer's input long
// enough for them to click or type meanwhile: the input filter judges what
// they did then (ThreadStop).
constexpr qint64 kStopsThreadMs = 500;

// Failures to begin or commit are the operation's own (the database's words
// say why it was refused); a rollback that fails follows an error that was
// noted already (SQLite ends the transaction itself on some, "database or
// disk is full" among them), and is only traced.
enum class Note { Failure, TraceOnly };

bool run(QSqlDatabase &db, const QString &sql, Note note = Note::Failure)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    qCWarning(lcStorage) << "Transaction statement failed:" << sql << q.lastError().text();
    const QString text = q.lastError().databaseText();
    if (note == Note::Failure)
        SqlExec::noteFailure(db, text.isEmpty() ? q.lastError().text() : text);
    return false;
}
}

SqlTransaction::SqlTransaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    if (!m_db.isOpen())
        return;
    // A write begun while a long store handles its events comes from another
    // window or a timer: inside the store's transaction it would be rolled
    // back with the store, and it would change what the store reads.
    if (LongStore::isYielding() && m_db.connectionName() == QLatin1String(QSqlDatabase::defaultConnection)) {
        qCWarning(lcStorage) << "Write refused while a long store runs:" << LongStore::running();
        SqlExec::setLastError(m_db, LongStore::busyText());
        return;
    }
    int &d = depths()[m_db.connectionName()];
    if (d == 0) {
        // The write lock is taken at once, waiting (the connection's busy
        // timeout) while another program writes: a deferred transaction
        // that read first could not wait for it and would fail at its first
        // write instead.
        m_begunAt = ThreadStop::now();
        m_active = run(m_db, QStringLiteral("BEGIN IMMEDIATE"));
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
    ended();
    return true;
}

void SqlTransaction::ended()
{
    m_active = false;
    --depths()[m_db.connectionName()];
    if (m_savepoint.isEmpty() && ThreadStop::now() - m_begunAt >= kStopsThreadMs)
        ThreadStop::began(m_begunAt);
}

void SqlTransaction::rollback()
{
    if (!m_active)
        return;
    if (m_savepoint.isEmpty()) {
        run(m_db, QStringLiteral("ROLLBACK"), Note::TraceOnly);
    } else {
        // Undo this level's changes and leave the savepoint, keeping the
        // outer transaction open.
        run(m_db, QStringLiteral("ROLLBACK TO ") + m_savepoint, Note::TraceOnly);
        run(m_db, QStringLiteral("RELEASE ") + m_savepoint, Note::TraceOnly);
    }
    ended();
}

int SqlTransaction::depth(const QSqlDatabase &db)
{
    return depths().value(db.connectionName());
}
