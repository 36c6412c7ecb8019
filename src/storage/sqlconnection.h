#pragma once
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

struct sqlite3;

// How the program opens its SQLite files: read-write (SQLite then rolls back
// a transaction a crash left unfinished, which a read-only connection cannot
// do), never creating a file that is missing, waiting a few seconds for a
// lock another connection holds instead of failing at once, and with SQLite's
// defensive settings (see harden()).
namespace SqlConnection {

// How long a statement waits for another connection's lock.
inline constexpr int kBusyTimeoutMs = 5000;

// How long statements on `db` wait for another connection's lock (open()
// sets kBusyTimeoutMs; tests shorten it). A wait on the program's thread
// marks a stop of that thread as it begins (ThreadStop), whose input is
// judged once the thread takes events again. False when `db` is not open
// on the SQLite library the program links (its driver's own timeout then
// stays).
bool setLockWait(const QSqlDatabase &db, int ms);

enum class Mode { ReadWrite, ReadOnly };

// Adds the connection `name` (the default connection for an empty name) on
// the existing file `file` and opens it; the connection is returned whether
// or not it opened (isOpen() and lastError() tell). An existing connection
// of that name is closed and removed first (Qt would otherwise warn that it
// replaces it): hold no query or handle of it across the call.
QSqlDatabase open(const QString &name, const QString &file, Mode mode = Mode::ReadWrite);

// Why a connection just opened must not be kept, in words for the writer;
// empty when it may be.
using Refusal = std::function<QString(const QSqlDatabase &db)>;

// Opens `file` read-write as the connection `name` in place of the one of
// that name, which stays open when `file` cannot be opened, or when
// `refusal` (when given) refuses the new connection: it is opened again as
// it was (its file, options and settings), and only as the very file it had
// open (reopen(): when another file took its name meanwhile, none is open
// and a warning says why). A refused connection is closed before anything
// is read from its file. False, with the database's words (or the
// refusal's) for why in *error (when given), when `file` was not kept.
// Check that the file opens on a connection of its own first: the old
// connection is closed for the moment of the attempt.
bool replace(const QString &name, const QString &file, QString *error = nullptr, const Refusal &refusal = {});

// Whether `db` has open the very file at `file` now, by that name itself:
// no symbolic link stands at the name's end (SQLite's own name for the file
// it opened is `file` with only its folders' links resolved), and the file at
// that name is still the one SQLite opened. A look at the name before an
// open may meet another file than the open does; this looks at what was
// opened. True when it cannot be told (a driver on a SQLite of its own):
// the look before the open then stands alone.
bool holdsFileItself(const QSqlDatabase &db, const QString &file);

// A file as the system knows it, whatever names lead to it.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};

// The file `handle` has open as its main database: the file at SQLite's own
// name for it (sqlite3_db_filename), when that name still leads to it, no
// link at its end. No value when the connection is on no file, or when
// another file or a link took that name since it was opened. A second
// connection opened by that name holds the same file when its fileHeld() is
// the same.
std::optional<FileIdentity> fileHeld(sqlite3 *handle);

// What a connection was opened on and with, to open it again as it was.
struct Settings
{
    QString databaseName; // as the driver takes it (a URI for open()'s connections)
    QString options;
    bool isOpen = false;
    // The file the connection held, which a reopen must find again at its
    // name: told from the open file, when its name still led to it. No value
    // where no file can be told (a connection on no file, or on a driver with
    // a SQLite of its own: the name alone is then opened again).
    std::optional<FileIdentity> heldFile;
    // The name no longer led to the file held when the settings were taken
    // (another file, or a link, took it): no reopen opens it.
    bool heldFileLost = false;
};
// The settings of the connection `name` (the default connection for an empty
// name); isOpen false when there is none or it is closed.
Settings settingsOf(const QString &name);

// Opens the connection `name` again as the settings say, in place of the one
// of that name, with the defensive settings (see harden()); false, with the
// database's words for why in *error (when given), when it does not open.
// Only the file the connection held is kept, by its name itself: when a
// symbolic link now stands at the name, or another file took it (a rename,
// a hard link, a folder on the way that leads elsewhere), the file there is
// not opened, or the connection is closed again at once, and *error says
// so. Hold no query or handle of the connection across the call.
bool reopen(const QString &name, const Settings &settings, QString *error = nullptr);

// Why reopen() would not open the file these settings held, as the file
// system stands now; empty when it would (whyNotReopenable is asked again,
// with what is opened, by reopen itself).
QString whyNotReopenable(const Settings &settings);

// SQLite's defensive settings on a connection: the schema of the file is not
// trusted (its views, triggers and defaults may call no function with side
// effects and none of the program's own), and no statement may change the
// file's structure behind SQLite's back (writable_schema and the like have no
// effect). False when they could not be set.
bool harden(sqlite3 *db);

// The SQLite connection under `db` when `db` is open on SQLite's driver built
// on the very SQLite library the program links; null otherwise.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// The database's own words for why `db` is not open (or its last error).
QString errorText(const QSqlDatabase &db);

} // namespace SqlConnection
