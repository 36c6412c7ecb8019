#include "app/journalfile.h"
#include "app/kvdbinfo.h"
#include "base/tracelog.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cstdio>

namespace JournalFile {
namespace {

// A connection of its own on one database file, removed again when it goes
// out of scope (declare queries after it).
class FileConnection
{
public:
    FileConnection(const QString &file, bool readOnly)
        : m_name(QStringLiteral("MeridaneFile%1").arg(++s_counter))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_open = db.open();
    }
    ~FileConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static inline int s_counter = 0;
    QString m_name;
    bool m_open = false;
};

bool vacuumInto(const QString &source, const QString &target)
{
    FileConnection from(source, true);
    if (!from.isOpen()) {
        qCWarning(lcApp) << "Cannot open database file" << source;
        return false;
    }
    QSqlQuery q(from.db());
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(target);
    if (!q.exec()) {
        qCWarning(lcApp) << "Cannot copy database file" << source << q.lastError().text();
        return false;
    }
    return true;
}

// An empty file with a unique name in `folder`, to be filled and renamed.
QString newTemporaryFile(const QString &folder)
{
    QTemporaryFile file(folder + QStringLiteral("/.jnls-XXXXXX.part"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

bool moveIntoPlace(const QString &temp, const QString &target, Overwrite overwrite)
{
    if (overwrite == Overwrite::Never)
        return QFile::rename(temp, target); // refuses an existing target
    return std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool isReadableDatabase(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    FileConnection conn(file, true);
    QSqlQuery q(conn.db());
    return conn.isOpen() && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

bool copy(const QString &source, const QString &target, Overwrite overwrite, const KvDbInfo *info)
{
    const QFileInfo targetInfo(target);
    if (!QFileInfo::exists(source) || !targetInfo.absoluteDir().exists() || sameFile(source, target))
        return false;
    if (overwrite == Overwrite::Never && targetInfo.exists())
        return false;
    const QString temp = newTemporaryFile(targetInfo.absolutePath());
    if (temp.isEmpty())
        return false;
    const bool done = vacuumInto(source, temp) && (!info || writeDbInfo(temp, *info))
                      && moveIntoPlace(temp, target, overwrite);
    if (!done)
        QFile::remove(temp);
    return done;
}

bool writeDbInfo(const QString &file, const KvDbInfo &info)
{
    if (!QFileInfo::exists(file))
        return true;
    FileConnection conn(file, false);
    if (!conn.isOpen())
        return false;
    QSqlQuery q(conn.db());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'dbinfo'"))
        || !q.next())
        return false;
    if (q.value(0).toInt() == 0)
        return true;
    q.finish();
    q.prepare(QStringLiteral("UPDATE dbinfo SET name = ?, description = ?, path = ?, last_backup_date = ?, "
                             "last_backup_location = ?, creation_date = ?, system_use = ?"));
    for (const QVariant &v : QVariantList{info.getName(), info.getDescription(), info.getPath(),
                                          info.getLastBackupDate(), info.getLastBackupLocation(),
                                          info.getCreationDateTimeString(), info.isSystemUse() ? 1 : 0})
        q.addBindValue(v);
    if (!q.exec()) {
        qCWarning(lcApp) << "Cannot rewrite dbinfo in" << file << q.lastError().text();
        return false;
    }
    return true;
}

} // namespace JournalFile
