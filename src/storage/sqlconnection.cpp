#include "storage/sqlconnection.h"
#include "storage/freshids.h"

#include "base/threadstop.h"
#include "base/tracelog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>

namespace SqlConnection {

namespace {

// SQLite's own pauses between tries for a lock (ms), the last one repeated.
constexpr int kPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

// SQLite's busy handler: tries again until `limit` ms have passed since the
// first try, as its own busy timeout does, and marks the wait's beginning.
int waitForLock(void *limit, int tries)
{
    // A connection's statements run on one thread at a time.
    static thread_local QElapsedTimer waited;
    if (tries == 0) {
        waited.start();
        ThreadStop::began();
    }
    const qint64 left = qint64(reinterpret_cast<quintptr>(limit)) - waited.elapsed();
    if (left <= 0)
        return 0;
    const int pause = kPauses[std::min(std::size_t(tries), std::size(kPauses) - 1)];
    sqlite3_sleep(int(std::min<qint64>(left, pause)));
    return 1;
}

} // namespace

bool harden(sqlite3 *db)
{
    int defensive = 0;
    int trusted = 1;
    return db && sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) == SQLITE_OK
           && sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) == SQLITE_OK && defensive == 1
           && trusted == 0;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // A driver built with a copy of SQLite of its own must not be handed to
    // this library.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT sqlite_version()")) || !q.next()
        || q.value(0).toString() != QLatin1String(sqlite3_libversion()))
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace {

QString connectionName(const QString &name)
{
    return name.isEmpty() ? QLatin1String(QSqlDatabase::defaultConnection) : name;
}

// Closes and removes the connection, when there is one.
void remove(const QString &connection)
{
    if (!QSqlDatabase::contains(connection))
        return;
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

// Adds the connection anew with these settings, not opened yet.
QSqlDatabase add(const QString &connection, const QString &databaseName, const QString &options)
{
    remove(connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(options);
    return db;
}

// Adds the connection anew with these settings and opens it, with the
// defensive settings. A connection that `refusal` (when given) refuses is
// closed again before anything is read from its file, with the refusal's
// words in *refused.
QSqlDatabase addAndOpen(const QString &connection, const QString &databaseName, const QString &options,
                        const Refusal &refusal = {}, QString *refused = nullptr)
{
    QSqlDatabase db = add(connection, databaseName, options);
    if (db.open()) {
        // The pragma reaches SQLite whatever library the driver was built
        // with; the defensive flag only through the connection itself.
        const bool untrusted = QSqlQuery(db).exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
        if (!untrusted || !harden(sqliteHandle(db)))
            qCWarning(lcStorage) << "SQLite's defensive settings could not all be set on" << databaseName;
        if (const QString why = refusal ? refusal(db) : QString(); !why.isEmpty()) {
            db.close();
            if (refused)
                *refused = why;
            return db;
        }
        setLockWait(db, kBusyTimeoutMs);
        if (connection == QLatin1String(QSqlDatabase::defaultConnection))
            FreshIds::noteStoredKeys();
    }
    return db;
}

// The database name that opens `file` in `mode`: a URI names the file, so
// that the open mode can say "never create" (SQLite would otherwise make an
// empty database in place of a missing one).
QString uriOf(const QString &file, Mode mode)
{
    QUrl uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    uri.setQuery(mode == Mode::ReadOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    return uri.toString(QUrl::FullyEncoded);
}

const QString kOpenOptions = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);

// The file a connection's database name (a path, or a URI naming one) names.
QString fileNamed(const QString &databaseName)
{
    const QUrl url(databaseName);
    return url.isLocalFile() ? url.toLocalFile() : databaseName;
}

// The regular file at `path` itself: a symbolic link at its end is not
// followed.
std::optional<FileIdentity> fileAt(const char *path)
{
    struct stat status = {};
    if (::lstat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

enum class Held { Untold, File, Lost };

// The file `db` has open, in *file (fileHeld). Lost when its name no longer
// leads to it; Untold where no file can be told.
Held heldFile(const QSqlDatabase &db, FileIdentity *file)
{
    sqlite3 *handle = sqliteHandle(db);
    const char *opened = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    if (!opened || !*opened)
        return Held::Untold;
    const std::optional<FileIdentity> held = fileHeld(handle);
    if (!held)
        return Held::Lost;
    *file = *held;
    return Held::File;
}

// Why the name `file` no longer leads to the file a connection held.
QString whyNameLeadsElsewhere(const QString &file)
{
    const QFileInfo info(file);
    if (info.isSymLink())
        return QStringLiteral("A symbolic link took its name: a database is opened again through its own file only, "
                              "never through a link.");
    if (!info.exists())
        return QStringLiteral("Its file is no longer at its name.");
    return QStringLiteral("Another file took its name since it was open: a database is opened again only as the "
                          "very file it was.");
}

// Why `db`, just opened from `settings`, is not the file they held, by its
// name itself; empty when it is.
QString whyNotHeldFile(const QSqlDatabase &db, const Settings &settings)
{
    FileIdentity opened;
    const Held held = heldFile(db, &opened);
    // No file was told then nor now (no file at all, or a driver on a SQLite
    // of its own): the name alone is what there is to open.
    if (held == Held::Untold && !settings.heldFile)
        return QString();
    const QString file = fileNamed(settings.databaseName);
    if (held != Held::File || !holdsFileItself(db, file) || (settings.heldFile && opened != *settings.heldFile))
        return whyNameLeadsElsewhere(file);
    return QString();
}

} // namespace

QSqlDatabase open(const QString &name, const QString &file, Mode mode)
{
    return addAndOpen(connectionName(name), uriOf(file, mode), kOpenOptions);
}

Settings settingsOf(const QString &name)
{
    const QString connection = connectionName(name);
    if (!QSqlDatabase::contains(connection))
        return {};
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    Settings settings{db.databaseName(), db.connectOptions(), db.isOpen(), std::nullopt, false};
    FileIdentity file;
    const Held held = settings.isOpen ? heldFile(db, &file) : Held::Untold;
    if (held == Held::File)
        settings.heldFile = file;
    settings.heldFileLost = held == Held::Lost;
    return settings;
}

QString whyNotReopenable(const Settings &settings)
{
    const QString file = fileNamed(settings.databaseName);
    if (settings.heldFileLost || QFileInfo(file).isSymLink())
        return whyNameLeadsElsewhere(file);
    if (settings.heldFile
        && fileAt(QFile::encodeName(QFileInfo(file).absoluteFilePath()).constData()) != settings.heldFile)
        return whyNameLeadsElsewhere(file);
    return QString();
}

bool reopen(const QString &name, const Settings &settings, QString *error)
{
    QString why = whyNotReopenable(settings);
    if (why.isEmpty()) {
        const auto notHeld = [&settings](const QSqlDatabase &opened) { return whyNotHeldFile(opened, settings); };
        const QSqlDatabase db =
            addAndOpen(connectionName(name), settings.databaseName, settings.options, notHeld, &why);
        if (db.isOpen())
            return true;
        if (why.isEmpty())
            why = errorText(db);
    } else {
        // The connection stays, closed, on the settings it had: nothing else
        // is open in its place.
        add(connectionName(name), settings.databaseName, settings.options);
    }
    if (error)
        *error = why;
    return false;
}

bool replace(const QString &name, const QString &file, QString *error, const Refusal &refusal)
{
    const Settings old = settingsOf(name);
    QString why;
    {
        const QSqlDatabase db =
            addAndOpen(connectionName(name), uriOf(file, Mode::ReadWrite), kOpenOptions, refusal, &why);
        if (db.isOpen())
            return true;
        if (why.isEmpty())
            why = errorText(db);
    }
    QString lost;
    if (!old.isOpen) // nothing was open before: neither is a refused file now
        QSqlDatabase::database(connectionName(name), false).close();
    else if (!reopen(name, old, &lost))
        qCWarning(lcStorage) << "The database" << old.databaseName << "could not be opened again:" << lost;
    if (error)
        *error = why;
    return false;
}

std::optional<FileIdentity> fileHeld(sqlite3 *handle)
{
    const char *opened = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    if (!opened || !*opened)
        return std::nullopt;
    // The name is looked at on both sides of SQLite's look at the inode it
    // leads to: a name that changed in between is no answer.
    const std::optional<FileIdentity> before = fileAt(opened);
    int moved = 1;
    if (!before || sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0
        || fileAt(opened) != before)
        return std::nullopt;
    return before;
}

bool holdsFileItself(const QSqlDatabase &db, const QString &file)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle) {
        qCWarning(lcStorage) << "Which file SQLite opened cannot be told:" << file;
        return true;
    }
    // SQLite names the file it opened with every symbolic link resolved: a
    // link at the name's end shows as another name.
    const QFileInfo name(file);
    QString folder = QFileInfo(name.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const char *opened = sqlite3_db_filename(handle, "main");
    if (!opened || QFile::encodeName(folder + name.fileName()) != QByteArray(opened))
        return false;
    struct stat status = {};
    if (::lstat(opened, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Whether the file at that name is another one than SQLite has open
    // (its inode against the open file's).
    int moved = 1;
    return sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved == 0;
}

bool setLockWait(const QSqlDatabase &db, int ms)
{
    sqlite3 *handle = sqliteHandle(db);
    return handle
           && sqlite3_busy_handler(handle, waitForLock, reinterpret_cast<void *>(quintptr(std::max(0, ms))))
                  == SQLITE_OK;
}

QString errorText(const QSqlDatabase &db)
{
    const QSqlError error = db.lastError();
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

} // namespace SqlConnection
