#pragma once
#include <QSqlDatabase>
#include <QString>

// One public write operation = one transaction. Nested operations use
// savepoints, so an inner failure can roll back just its own part while the
// outermost operation decides whether everything commits. The outermost
// transaction takes the database's write lock when it begins (BEGIN
// IMMEDIATE), waiting for another writer for as long as the connection's
// busy timeout allows. None begins on the journal database while a long
// store handles its events (base/longstore.h): the write is refused, and
// SqlExec::lastError names the store. An outermost transaction that lasted
// long stopped the program's thread for as long (ThreadStop).
//
//   SqlTransaction tx(db);
//   if (!tx.isActive()) return false;
//   ... statements; on failure: return false (the destructor rolls back)
//   return tx.commit();
class SqlTransaction
{
public:
    explicit SqlTransaction(QSqlDatabase db = QSqlDatabase::database());
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

    // How deep the transactions on this connection are nested now.
    static int depth(const QSqlDatabase &db);

private:
    void ended();

    QSqlDatabase m_db;
    QString m_savepoint; // empty for the outermost transaction
    bool m_active = false;
    qint64 m_begunAt = 0; // ThreadStop's clock, for the outermost transaction
};
