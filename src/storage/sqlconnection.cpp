#include "storage/sqlconnection.h"
#include "storage/freshids.h"

#include "base/tracelog.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

namespace SqlConnection {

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

QSqlDatabase open(const QString &name, const QString &file, Mode mode)
{
    const QString connection = name.isEmpty() ? QLatin1String(QSqlDatabase::defaultConnection) : name;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // A URI names the file, so that the open mode can say "never create":
    // SQLite would otherwise make an empty database in place of a missing one.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    uri.setQuery(mode == Mode::ReadOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (db.open()) {
        // The pragma reaches SQLite whatever library the driver was built
        // with; the defensive flag only through the connection itself.
        const bool untrusted = QSqlQuery(db).exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
        if (!untrusted || !harden(sqliteHandle(db)))
            qCWarning(lcStorage) << "SQLite's defensive settings could not all be set on" << file;
        if (name.isEmpty())
            FreshIds::noteStoredKeys();
    }
    return db;
}

QString errorText(const QSqlDatabase &db)
{
    const QSqlError error = db.lastError();
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

} // namespace SqlConnection
