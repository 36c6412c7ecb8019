#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// What the walk reads of the program's databases from outside, each file on
// a read-only connection of its own, opened only for the moment it reads:
// the master database and every journal below the data folder.
//
// A read ends one of four ways: read; held (a writer's transaction kept
// the file for the whole wait: nothing is known of it); gone (the file was
// removed meanwhile); or failed, with SQLite's reason ("file is not a
// database", "database disk image is malformed"): a fault, never a file
// taken as held. A file with a journal left by a program that ended in
// the middle of a transaction is read as the program's next start finds
// it: a copy of both, rolled back (a read-only connection cannot roll it
// back).
namespace WalkData {

// The database files below the program's data folder (<data>/Meridane/db).
QStringList databases(const QString &dataHome);

// The keys of the rows a writer keeps, per "file|table": entries and their
// pages, categories, tags, types, libraries, folders and their items,
// to-dos and projects, templates and records; writers and their databases.
using Rows = QHash<QString, QSet<QString>>;

struct Snapshot
{
    Rows rows;
    // Files whose rows could not be read, with the reason; none of their
    // rows are in `rows`.
    QHash<QString, QString> unreadable;
};
// The rows of every database. A file held at the moment keeps its rows of
// `previous`, as it was.
Snapshot snapshot(const QString &dataHome, const Rows &previous);

// Adds the rows of `file` in `from` to `to`.
void carry(const Rows &from, const QString &file, Rows &to);

// The keys that were in `before` and are not in `after`, as
// "file|table|key" (a file gone from `after` altogether counts whole).
QStringList gone(const Rows &before, const Rows &after);

struct Integrity
{
    int checked = 0;
    // "file: what PRAGMA integrity_check said", or "file: the check could
    // not run: <why>" for a file that failed to read.
    QStringList failures;
    QStringList held; // files a writer's transaction held the whole time
};
// PRAGMA integrity_check of every database.
Integrity checkIntegrity(const QString &dataHome);

} // namespace WalkData
