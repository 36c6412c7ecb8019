#include "walkfile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

namespace WalkFile {

namespace {

// SQLite's primary result codes that the reads tell apart.
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kReadOnly = 8; // a journal to roll back, which a read-only connection cannot

int primaryCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

QSqlError failure(const QString &why)
{
    return QSqlError(why, QString(), QSqlError::ConnectionError);
}

QString reason(const QSqlError &error)
{
    const QString said = error.databaseText().trimmed();
    return said.isEmpty() ? error.text().trimmed() : said;
}

// Runs `read` on a connection to `path` of its own, closed again at once.
QSqlError onConnection(const QString &path, bool readOnly, const Reader &read)
{
    static int serial = 0;
    const QString name = QStringLiteral("walk-read-%1").arg(++serial);
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (readOnly) {
            QUrl uri = QUrl::fromLocalFile(path);
            uri.setQuery(QStringLiteral("mode=ro"));
            db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
            // A moment's wait for a writer's transaction, never long.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=300"));
        } else {
            db.setDatabaseName(path);
        }
        error = db.open() ? read(db) : db.lastError();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// A copy of the file and the journal beside it, read as the program's next
// start finds the file: rolled back. No program holds the file then (one
// that did would keep its journal from counting as left behind).
QSqlError onRolledBackCopy(const QString &file, const Reader &read)
{
    const QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copy.jdb"));
    if (!folder.isValid() || !QFile::copy(file, copy))
        return failure(QStringLiteral("the file could not be copied to roll back the journal left beside it"));
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        if (QFile::exists(file + suffix) && !QFile::copy(file + suffix, copy + suffix))
            return failure(QStringLiteral("the journal left beside the file could not be copied"));
    }
    return onConnection(copy, false, read);
}

} // namespace

QString folder(const QString &dataHome)
{
    return dataHome + QStringLiteral("/Meridane/db");
}

QStringList databases(const QString &dataHome)
{
    QStringList files;
    QDirIterator found(folder(dataHome), {QStringLiteral("*.jdb")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << found.next();
    files.sort();
    return files;
}

bool isMaster(const QString &file)
{
    return QFileInfo(file).fileName() == QLatin1String("master.jdb");
}

Outcome read(const QString &file, const Reader &reader)
{
    QSqlError error = onConnection(file, true, reader);
    if (error.isValid() && primaryCode(error) == kReadOnly)
        error = onRolledBackCopy(file, reader);
    if (!error.isValid())
        return {Outcome::Read, QString()};
    const int code = primaryCode(error);
    if (code == kBusy || code == kLocked)
        return {Outcome::Held, QString()};
    if (!QFileInfo::exists(file))
        return {Outcome::Gone, QString()};
    return {Outcome::Failed, reason(error)};
}

QSqlError inOneRead(QSqlDatabase &db, const Reader &reader)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN")))
        return q.lastError();
    const QSqlError error = reader(db);
    q.exec(QStringLiteral("COMMIT"));
    return error;
}

} // namespace WalkFile
