#pragma once
#include <QString>

#include <functional>

class QFileDevice;
class QSqlDatabase;
class KvDbInfo;

// File operations on journal database files that stay consistent while the
// database is open elsewhere: copies go through SQLite, and a copy appears
// under its final name only once it is complete.
namespace JournalFile {

enum class Overwrite { Never, Replace };

// A catalogued database's file is used by its own name only. The check says
// why the file at a name is not the one meant (a symbolic link, another
// writer's journal), in words for the writer; empty when it is. It is asked
// before the file is opened, and again once it is open, when the file open
// must also be the very file at that name (SqlConnection::holdsFileItself):
// a name changed in between is caught either way. Without a check, the file
// a name leads to is used.
using OwnFileCheck = std::function<QString(const QString &file)>;

// Why the connection `db`, just opened on `file`, is refused by `check`
// (OwnFileCheck): what it opened is not the very file at that name, or the
// check refuses the file now. Empty when it is kept.
QString whyNotOpenOnItself(const QSqlDatabase &db, const QString &file, const OwnFileCheck &check);

// Why the file at `file` is not a database's own file: a symbolic link
// stands there, or at the folder that holds it (a Writer's folder); either
// could lead anywhere, another writer's journal or folder too. Empty when
// none does. Links above that folder (the data folder reached through one)
// lead every Writer's folder alike and are no matter here.
QString whyLinked(const QString &file);

// Copies the database file `source` to `target` (VACUUM INTO a temporary
// file beside the target, then a rename). With `info`, the copy's `dbinfo`
// row is rewritten from it before the copy takes its name. An existing target
// is replaced only with Overwrite::Replace, and never when it is the source;
// a target that is not a regular file (a named pipe, a device: FileTarget)
// never is.
// The copy is readable by its owner only. On failure *error (when given)
// says why.
// With `sourceCheck`, the source is used by its own name only (OwnFileCheck).
bool copy(const QString &source, const QString &target, Overwrite overwrite, const KvDbInfo *info = nullptr,
          QString *error = nullptr, const OwnFileCheck &sourceCheck = {});

// Rewrites the one-row `dbinfo` table inside the database file `file`. A file
// that does not exist, or that has no such table, has nothing to rewrite and
// is left alone (no empty database is created); that counts as success.
// With `check`, only the file itself is written (OwnFileCheck).
bool writeDbInfo(const QString &file, const KvDbInfo &info, const OwnFileCheck &check = {});

// What a database file must be: a journal database (the journal tables) or
// the master database (writers, catalogue, start-up values).
enum class Kind { Journal, Master };

// Why `file` cannot be used as a database of that kind, in words for the
// writer ("The file is empty.", "It is not a database: file is not a
// database"); empty when it can. A database holding a trigger or a view, or
// a journal database holding any table or index the program does not make
// (or makes otherwise), cannot be used: its code would run on the program's
// writes. The file is opened read-write where it may
// be written, so that SQLite rolls back a transaction a crash left
// unfinished; nothing is created. With `check`, only the file itself is
// looked into, and the check's refusal is the reason (OwnFileCheck).
QString whyUnusable(const QString &file, Kind kind = Kind::Journal, const OwnFileCheck &check = {});

// Whether `file` can be used as a journal database.
bool isReadableDatabase(const QString &file);

// Whether two paths name the same existing file (after links; two hard
// links of one file are the same file).
bool sameFile(const QString &a, const QString &b);
// Whether `name` names the file that `open` has open, by the same rule; the
// file open is told by its handle, whatever its name names meanwhile. When
// what is open cannot be told, true: the caller then leaves it alone.
bool sameFile(const QFileDevice &open, const QString &name);

} // namespace JournalFile
