#include "testdatabases.h"
#include "testenvironment.h"

#include "base/datalocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace {
bool copyFresh(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    return QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}
}

namespace TestDatabases {

QString basicDatabaseFile() { return QStringLiteral(MERIDANE_BASIC_DB); }
QString masterDatabaseFile() { return QStringLiteral(MERIDANE_MASTER_DB); }

QString openFreshJournal()
{
    const QString path = TestEnvironment::newTempPath(QStringLiteral("journal.jdb"));
    if (!copyFresh(basicDatabaseFile(), path))
        return QString();
    return openJournal(path) ? path : QString();
}

bool openJournal(const QString &path)
{
    closeJournal();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    return db.open();
}

void closeJournal()
{
    if (QSqlDatabase::contains())
        QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
}

bool installData()
{
    return copyFresh(masterDatabaseFile(), DataLocation::masterDbFile())
           && copyFresh(basicDatabaseFile(),
                        DataLocation::writerFolder(QLatin1String(DataLocation::kSystemFolderName))
                            + QStringLiteral("/jnls0001.jdb"));
}

} // namespace TestDatabases
