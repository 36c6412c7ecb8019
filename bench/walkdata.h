#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// What the walk reads of the program's databases from outside, each file on
// a read-only connection of its own, opened only for the moment it reads:
// the master database and every journal below the data folder.
namespace WalkData {

// The database files below the program's data folder (<data>/Meridane/db).
QStringList databases(const QString &dataHome);

// The keys of the rows a writer keeps, per "file|table": entries and their
// pages, categories, tags, types, libraries, folders and their items,
// to-dos and projects, templates and records; writers and their databases.
using Snapshot = QHash<QString, QSet<QString>>;
// Files that could not be read at the moment (held by a writer) keep the
// keys of `previous`.
Snapshot snapshot(const QString &dataHome, const Snapshot &previous);

// The keys that were in `before` and are not in `after`, as
// "file|table|key" (a file gone from `after` altogether counts whole).
QStringList gone(const Snapshot &before, const Snapshot &after);

struct Integrity
{
    int checked = 0;
    QStringList failures; // "file: what PRAGMA integrity_check said"
    QStringList unread;   // files held by the program the whole time
};
// PRAGMA integrity_check of every database.
Integrity checkIntegrity(const QString &dataHome);

} // namespace WalkData
