#pragma once
// Another connection holding a write transaction on a database file (BEGIN
// IMMEDIATE), as a backup program or a second tool may: the program goes on
// reading, and each write it tries is refused with "database is locked" once
// its wait for the lock is over. While the lock is held, the program's
// connection named `waiting` (the open journal unless told) waits only
// briefly for it.
#include "base/seams.h"
#include "storage/sqlconnection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class WriteLock
{
public:
    explicit WriteLock(const QString &file, QSqlDatabase waiting = QSqlDatabase::database())
        : m_connection(QStringLiteral("writeLock%1").arg(++count()))
    {
        QSqlQuery(waiting).exec(QStringLiteral("PRAGMA busy_timeout = 50"));
        QSqlDatabase db = SqlConnection::open(m_connection, file);
        m_held = db.isOpen() && QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool isHeld() const { return m_held; }
    // The lock goes: the program's next write is taken.
    void release()
    {
        if (!QSqlDatabase::contains(m_connection))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
        m_held = false;
    }

private:
    static int &count()
    {
        static int made = 0;
        return made;
    }
    QString m_connection;
    bool m_held = false;
};

// The writer's answers to a name box that a refused save asks again: the
// first time `first`; the second time, the other program being done (the
// lock released), the name offered again; a third box is cancelled. Each
// text offered goes to `offered`.
inline void answerNamesUntilReleased(WriteLock &lock, QStringList &offered, const QString &first)
{
    Seams::setInputText([&offered, &lock, first](const Seams::InputRequest &r, QString *answer) {
        offered << r.text;
        if (offered.size() > 2)
            return false;
        if (offered.size() == 2)
            lock.release();
        *answer = offered.size() == 1 ? first : r.text;
        return true;
    });
}
