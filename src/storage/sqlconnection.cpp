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

// Adds the connection anew with these settings and opens it, with the
// defensive settings.
QSqlDatabase addAndOpen(const QString &connection, const QString &databaseName, const QString &options)
{
    remove(connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(options);
    if (db.open()) {
        // The pragma reaches SQLite whatever library the driver was built
        // with; the defensive flag only through the connection itself.
        const bool untrusted = QSqlQuery(db).exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
        if (!untrusted || !harden(sqliteHandle(db)))
            qCWarning(lcStorage) << "SQLite's defensive settings could not all be set on" << databaseName;
        setLockWait(db, kBusyTimeoutMs);
        if (connection == QLatin1String(QSqlDatabase::defaultConnection))
            FreshIds::noteStoredKeys();
    }
    return db;
}

} // namespace

QSqlDatabase open(const QString &name, const QString &file, Mode mode)
{
    // A URI names the file, so that the open mode can say "never create":
    // SQLite would otherwise make an empty database in place of a missing one.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    uri.setQuery(mode == Mode::ReadOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    return addAndOpen(connectionName(name), uri.toString(QUrl::FullyEncoded),
                      QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
}

Settings settingsOf(const QString &name)
{
    const QString connection = connectionName(name);
    if (!QSqlDatabase::contains(connection))
        return {};
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    return {db.databaseName(), db.connectOptions(), db.isOpen()};
}

bool reopen(const QString &name, const Settings &settings, QString *error)
{
    const QSqlDatabase db = addAndOpen(connectionName(name), settings.databaseName, settings.options);
    if (db.isOpen())
        return true;
    if (error)
        *error = errorText(db);
    return false;
}

bool replace(const QString &name, const QString &file, QString *error, const Refusal &refusal)
{
    const Settings old = settingsOf(name);
    QString why;
    {
        const QSqlDatabase db = open(name, file);
        if (db.isOpen() && refusal)
            why = refusal(db);
        if (db.isOpen() && why.isEmpty())
            return true;
        if (why.isEmpty())
            why = errorText(db);
    }
    if (!old.isOpen) // nothing was open before: neither is a refused file now
        QSqlDatabase::database(connectionName(name), false).close();
    else if (!reopen(name, old))
        qCWarning(lcStorage) << "The database" << old.databaseName << "could not be opened again";
    if (error)
        *error = why;
    return false;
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
