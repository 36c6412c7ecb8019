#pragma once
#include <QString>

class QFileDevice;
class KvDbInfo;

// File operations on journal database files that stay consistent while the
// database is open elsewhere: copies go through SQLite, and a copy appears
// under its final name only once it is complete.
namespace JournalFile {

enum class Overwrite { Never, Replace };

// Copies the database file `source` to `target` (VACUUM INTO a temporary
// file beside the target, then a rename). With `info`, the copy's `dbinfo`
// row is rewritten from it before the copy takes its name. An existing target
// is replaced only with Overwrite::Replace, and never when it is the source;
// a target that is not a regular file (a named pipe, a device: FileTarget)
// never is.
// The copy is readable by its owner only. On failure *error (when given)
// says why.
bool copy(const QString &source, const QString &target, Overwrite overwrite, const KvDbInfo *info = nullptr,
          QString *error = nullptr);

// Rewrites the one-row `dbinfo` table inside the database file `file`. A file
// that does not exist, or that has no such table, has nothing to rewrite and
// is left alone (no empty database is created); that counts as success.
bool writeDbInfo(const QString &file, const KvDbInfo &info);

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
// unfinished; nothing is created.
QString whyUnusable(const QString &file, Kind kind = Kind::Journal);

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
