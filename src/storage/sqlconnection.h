#pragma once
#include <QSqlDatabase>
#include <QString>

// How the program opens its SQLite files: read-write (SQLite then rolls back
// a transaction a crash left unfinished, which a read-only connection cannot
// do), never creating a file that is missing, and waiting a few seconds for
// a lock another connection holds instead of failing at once.
namespace SqlConnection {

// How long a statement waits for another connection's lock.
inline constexpr int kBusyTimeoutMs = 5000;

enum class Mode { ReadWrite, ReadOnly };

// Adds the connection `name` (the default connection for an empty name) on
// the existing file `file` and opens it; the connection is returned whether
// or not it opened (isOpen() and lastError() tell). An existing connection
// of that name is replaced.
QSqlDatabase open(const QString &name, const QString &file, Mode mode = Mode::ReadWrite);

// The database's own words for why `db` is not open (or its last error).
QString errorText(const QSqlDatabase &db);

} // namespace SqlConnection
