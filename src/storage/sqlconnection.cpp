#include "storage/sqlconnection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

namespace SqlConnection {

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
    db.open();
    return db;
}

QString errorText(const QSqlDatabase &db)
{
    const QSqlError error = db.lastError();
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

} // namespace SqlConnection
