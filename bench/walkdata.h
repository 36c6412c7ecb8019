#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// The rows a writer keeps in the program's databases, as the walk reads
// them from outside (walkfile.h): every file on a read-only connection of
// its own, one read transaction each.
namespace WalkData {

// The databases of the program's data folder.
QStringList databases(const QString &dataHome);

// A row a writer keeps: entries and their pages, categories, tags, types,
// libraries, folders and their items, to-dos and projects, templates and
// records; writers and their databases.
struct Row
{
    QString name; // what a question quotes of it: a title, a name
    // What a delete of another row takes this one with, as "file|table|key":
    // an entry its pages, a folder its subfolders and items, a template its
    // records.
    QStringList parents;
    // An entry's page: the rows whose names a question about one of its
    // pages may quote (its entry's pages); empty for other rows.
    QString group;
    int uses = -1; // a tag: the entries and to-dos that carry it; -1 for other rows
};
// By "file|table", then by the row's key.
using Rows = QHash<QString, QHash<QString, Row>>;

struct Snapshot
{
    Rows rows;
    // Files whose rows could not be read, with the reason; none of their
    // rows are in `rows`.
    QHash<QString, QString> unreadable;
    // The journal files that the master database lists, by path: the
    // database row ("file|metadb|dbid") whose delete takes the whole file.
    QHash<QString, QString> owners;
};
// The rows of every database. A file held at the moment keeps its rows of
// `previous`, as it was.
Snapshot snapshot(const QString &dataHome, const Snapshot &previous);

// Adds the rows of `file` in `from` to `to`.
void carry(const Rows &from, const QString &file, Rows &to);

// The keys that were in `before` and are not in `after`, as
// "file|table|key" (a file gone from `after` altogether counts whole).
QStringList gone(const Rows &before, const Rows &after);

// The row named by "file|table|key", or null.
const Row *find(const Rows &rows, const QString &fullKey);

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
