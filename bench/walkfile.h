#pragma once
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;

// One of the program's database files read from outside, as the walk reads
// them: on a read-only connection of its own, opened only for the moment it
// reads. A read ends one of four ways: read; held (a writer's transaction
// kept the file for the whole wait: nothing is known of it); gone (the file
// was removed meanwhile); or failed, with SQLite's reason ("file is not a
// database", "database disk image is malformed"): a fault, never a file
// taken as held. A file with a journal left by a program that ended in the
// middle of a transaction is read as the program's next start finds it: a
// copy of both, rolled back (a read-only connection cannot roll it back).
namespace WalkFile {

// The database files below the program's data folder (<data>/Meridane/db):
// the master database and every journal.
QStringList databases(const QString &dataHome);
// The folder that holds them.
QString folder(const QString &dataHome);
// The master database (master.jdb).
bool isMaster(const QString &file);

// Reads the open database; an invalid error when it read all it meant to.
using Reader = std::function<QSqlError(QSqlDatabase &)>;

struct Outcome
{
    enum Kind { Read, Held, Gone, Failed };
    Kind kind = Read;
    QString why; // Failed: SQLite's reason
};
Outcome read(const QString &file, const Reader &reader);

// Runs `statements` in one read transaction (every table as of one moment):
// BEGIN, the reader, COMMIT.
QSqlError inOneRead(QSqlDatabase &db, const Reader &reader);

} // namespace WalkFile
