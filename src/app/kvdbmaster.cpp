#include "app/kvdbmaster.h"
#include "app/kvdbinfo.h"
#include "app/kvuser.h"
#include "storage/datalocation.h"
#include "storage/tracelog.h"
#include "widgets/seams.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

KvDbMaster *gpMaster = nullptr;
QString _APP_NAME_;
bool KV_APP_VL = false;
bool KV_APP_MN = false;

namespace {
QSqlDatabase masterDb() { return QSqlDatabase::database(QLatin1String(kMasterConnectionName), false); }
}

KvDbMaster::KvDbMaster(QObject *parent)
    : QObject(parent)
{
}

int KvDbMaster::initializeMetaDB()
{
    qCDebug(lcApp) << "In KvDbMaster::initializeMetaDB...";
    QSqlQuery q(masterDb());
    int rows = 0;
    if (q.exec(QStringLiteral("SELECT m.uid, m.dbid, m.name, m.description, m.path, m.creation_date, "
                              "m.last_backup_date, m.last_backup_location, system_use FROM metadb m "))) {
        while (q.next()) {
            const int dbid = q.value(QStringLiteral("dbid")).toInt();
            m_dbInfoMap.insert(dbid, new KvDbInfo(dbid, q.value(QStringLiteral("uid")).toInt(),
                                                  q.value(QStringLiteral("name")).toString(),
                                                  q.value(QStringLiteral("description")).toString(),
                                                  q.value(QStringLiteral("path")).toString(),
                                                  q.value(QStringLiteral("creation_date")).toString(),
                                                  q.value(QStringLiteral("last_backup_date")).toString(),
                                                  q.value(QStringLiteral("last_backup_location")).toString(),
                                                  q.value(QStringLiteral("system_use")).toInt() == 1));
            ++rows;
        }
    }
    m_metaDbInitialized = true;
    return rows;
}

int KvDbMaster::initializeUsers()
{
    qCDebug(lcApp) << "In KvDbMaster::initializeUsers...";
    QSqlQuery q(masterDb());
    int rows = 0;
    if (q.exec(QStringLiteral("SELECT u.uid, u.login_name, u.description, u.password, u.password_hint, "
                              "u.default_dbid, u.image, u.dir_path FROM user u "))) {
        while (q.next()) {
            const int uid = q.value(QStringLiteral("uid")).toInt();
            m_userMap.insert(uid, new KvUser(uid, q.value(QStringLiteral("login_name")).toString(),
                                             q.value(QStringLiteral("description")).toString(),
                                             q.value(QStringLiteral("image")).toString(),
                                             q.value(QStringLiteral("password")).toString(),
                                             q.value(QStringLiteral("password_hint")).toString(),
                                             q.value(QStringLiteral("dir_path")).toString(),
                                             q.value(QStringLiteral("default_dbid")).toInt()));
            ++rows;
        }
    }
    m_usersInitialized = true;
    return rows;
}

KvDbInfo *KvDbMaster::getDbInfo(const QString &name) const
{
    const QString wanted = name.toLower();
    KvDbInfo *found = nullptr;
    for (KvDbInfo *info : m_dbInfoMap) {
        if (info && info->getName().toLower() == wanted)
            found = info;
    }
    return found;
}

KvDbInfo *KvDbMaster::getDbInfo(int dbid) const { return m_dbInfoMap.value(dbid, nullptr); }

KvUser *KvDbMaster::getUser(const QString &loginName)
{
    if (!m_usersInitialized)
        initializeUsers();
    const QString wanted = loginName.toLower();
    KvUser *found = nullptr;
    for (KvUser *user : std::as_const(m_userMap)) {
        if (user && user->getLoginName().toLower() == wanted)
            found = user;
    }
    return found;
}

KvUser *KvDbMaster::getUser(int uid)
{
    if (!m_usersInitialized)
        initializeUsers();
    return m_userMap.value(uid, nullptr);
}

KvUser *KvDbMaster::getCurrentUser()
{
    if (!m_currentUser)
        m_currentUser = getUser(1);
    return m_currentUser;
}

bool KvDbMaster::setCurrentUser(int uid)
{
    qCDebug(lcApp) << "In KvDbMaster::setCurrentUser..." << uid;
    if (!m_usersInitialized)
        initializeUsers();
    m_currentUser = m_userMap.value(uid, nullptr);
    if (!m_currentUser)
        return false;
    KvDbInfo *info = getDbInfo(m_currentUser->getDefaultDbId());
    if (!info)
        return false;
    setCurrentDb(info->getId());
    return createConnection(info);
}

void KvDbMaster::setCurrentDb(int dbid)
{
    if (!m_metaDbInitialized)
        initializeMetaDB();
    if (KvDbInfo *info = m_dbInfoMap.value(dbid, nullptr))
        m_currentDbInfo = info;
}

QString KvDbMaster::readStartupValue(const QString &key, const QString &fallback) const
{
    QSqlQuery q(masterDb());
    q.prepare(QStringLiteral("SELECT value FROM startup WHERE field = ?"));
    q.addBindValue(key);
    QString value = fallback;
    if (q.exec()) {
        while (q.next())
            value = q.value(0).toString();
    }
    return value;
}

QString KvDbMaster::getVersionNumber() const
{
    return readStartupValue(QStringLiteral("app_version_number"), QStringLiteral("Unknown"));
}
QString KvDbMaster::getLastUserName() const { return readStartupValue(QStringLiteral("last_username"), QString()); }
QString KvDbMaster::getAppType() const
{
    return readStartupValue(QStringLiteral("app_type"), QStringLiteral("_MERIDANE_"));
}
QString KvDbMaster::getAppName() const
{
    return readStartupValue(QStringLiteral("app_name"), QStringLiteral("Meridane"));
}

QString KvDbMaster::getPasswordHint(const QString &loginName) const
{
    QSqlQuery q(masterDb());
    q.prepare(QStringLiteral("SELECT password_hint FROM user WHERE login_name = ?"));
    q.addBindValue(loginName);
    QString hint;
    if (q.exec()) {
        while (q.next())
            hint = q.value(0).toString();
    }
    return hint;
}

bool KvDbMaster::saveStartupValue(const QString &key, const QString &value)
{
    QSqlQuery q(masterDb());
    q.prepare(QStringLiteral("UPDATE startup SET value = ? WHERE field = ?"));
    q.addBindValue(value);
    q.addBindValue(key);
    return q.exec();
}

bool KvDbMaster::saveUserDefaultDbId(int uid, int dbid)
{
    QSqlQuery q(masterDb());
    q.prepare(QStringLiteral("UPDATE user SET default_dbid = ? WHERE uid = ?"));
    q.addBindValue(dbid);
    q.addBindValue(uid);
    return q.exec();
}

QString KvDbMaster::folderFor(const KvDbInfo *info)
{
    KvUser *current = getCurrentUser();
    if (current && (!info || info->getOwnerId() == current->getId()))
        return DataLocation::writerFolder(current->getDirPath());
    if (info) {
        if (KvUser *owner = getUser(info->getOwnerId()))
            return DataLocation::writerFolder(owner->getDirPath());
        return DataLocation::writerFolder(QLatin1String(DataLocation::kSystemFolderName));
    }
    return QString();
}

bool createMasterConnection()
{
    Q_INIT_RESOURCE(meridane_images);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kMasterConnectionName));
    db.setDatabaseName(DataLocation::masterDbFile());
    return db.open();
}

bool createConnection(KvDbInfo *info)
{
    qCDebug(lcApp) << "In createConnection...";
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    if (!info)
        return false;
    const QString title = QStringLiteral("Cannot open database");
    KvUser *user = gpMaster ? gpMaster->getCurrentUser() : nullptr;
    const QString folder = gpMaster ? gpMaster->folderFor(info) : QString();
    if (!user && folder.isEmpty()) {
        Seams::critical(nullptr, title, QStringLiteral("Unable to determine current Writer.\nClick Cancel to exit."),
                        QMessageBox::Cancel, QMessageBox::NoButton);
        return false;
    }
    db.setDatabaseName(folder + QLatin1Char('/') + info->getPath());
    if (!QDir(folder).exists() || !db.open()) {
        Seams::critical(nullptr, title,
                        QStringLiteral("Unable to establish a database connection.\nClick Cancel to exit."),
                        QMessageBox::Cancel, QMessageBox::NoButton);
        return false;
    }
    return true;
}

bool closeDefaultConnection()
{
    if (!QSqlDatabase::contains())
        return true;
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    db.close();
    return true;
}
