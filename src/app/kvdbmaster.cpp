#include "app/kvdbmaster.h"
#include "app/journalfile.h"
#include "app/kvdbinfo.h"
#include "app/kvuser.h"
#include "app/mastersql.h"
#include "base/datalocation.h"
#include "base/tracelog.h"
#include "base/seams.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

KvDbMaster *gpMaster = nullptr;
QString _APP_NAME_;
bool KV_APP_VL = false;
bool KV_APP_MN = false;

KvDbMaster::KvDbMaster(QObject *parent)
    : QObject(parent)
{
}

int KvDbMaster::initializeMetaDB()
{
    qCDebug(lcApp) << "In KvDbMaster::initializeMetaDB...";
    QSqlQuery q = MasterSql::run(QStringLiteral("SELECT m.uid, m.dbid, m.name, m.description, m.path, m.creation_date, "
                                                "m.last_backup_date, m.last_backup_location, system_use FROM metadb m "));
    int rows = 0;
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
    m_metaDbInitialized = true;
    return rows;
}

int KvDbMaster::initializeUsers()
{
    qCDebug(lcApp) << "In KvDbMaster::initializeUsers...";
    QSqlQuery q = MasterSql::run(QStringLiteral("SELECT u.uid, u.login_name, u.description, u.password, u.password_hint, "
                                                "u.default_dbid, u.image, u.dir_path FROM user u "));
    int rows = 0;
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
    QSqlQuery q = MasterSql::run(QStringLiteral("SELECT value FROM startup WHERE field = ?"), {key});
    QString value = fallback;
    while (q.next())
        value = q.value(0).toString();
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

bool KvDbMaster::saveStartupValue(const QString &key, const QString &value)
{
    qCDebug(lcApp) << "In KvDbMaster::saveStartupValue..." << key;
    return MasterSql::exec(QStringLiteral("UPDATE startup SET value = ? WHERE field = ?"), {value, key});
}

QString KvDbMaster::folderFor(const KvDbInfo *info)
{
    KvUser *current = getCurrentUser();
    if (current && (!info || info->getOwnerId() == current->getId()))
        return DataLocation::writerFolder(current->getDirPath());
    if (!info)
        return QString();
    if (KvUser *owner = getUser(info->getOwnerId()))
        return DataLocation::writerFolder(owner->getDirPath());
    if (info->getOwnerId() == 0)
        return DataLocation::writerFolder(QLatin1String(DataLocation::kSystemFolderName));
    // An owner the master database does not know: only the current writer's
    // folder is left to look in.
    return current ? DataLocation::writerFolder(current->getDirPath()) : QString();
}

QString KvDbMaster::filePathFor(const KvDbInfo *info)
{
    const QString folder = folderFor(info);
    return folder.isEmpty() || !info ? QString() : folder + QLatin1Char('/') + info->getPath();
}

namespace {
// Any fixed byte will do: scrambling twice gives the original back.
constexpr char kScrambleByte = 0x5A;

int scrambleFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    int count = 0;
    char piece[4096];
    while (!in.atEnd()) {
        // Up to and including the next line break, at most 4095 bytes.
        const qint64 length = in.readLine(piece, sizeof piece);
        if (length <= 0)
            break;
        for (qint64 i = 0; i < length; ++i)
            piece[i] = static_cast<char>(piece[i] ^ kScrambleByte);
        out.write(piece, length);
        count += static_cast<int>(length);
    }
    return count;
}
}

int KvDbMaster::utilEncryptFile(const QString &source, const QString &target, bool)
{
    qCDebug(lcApp) << "In KvDbMaster::utilEncryptFile...";
    return scrambleFile(source, target);
}

int KvDbMaster::utilDecryptFile(const QString &source, const QString &target)
{
    qCDebug(lcApp) << "In KvDbMaster::utilDecryptFile...";
    return scrambleFile(source, target);
}

bool createMasterConnection()
{
    Q_INIT_RESOURCE(meridane_images);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kMasterConnectionName));
    const QString file = DataLocation::masterDbFile();
    db.setDatabaseName(file);
    // SQLite would create an empty file, which the installer would then
    // never replace: a missing master database is a failure.
    return QFileInfo(file).isFile() && db.open();
}

bool createConnection(KvDbInfo *info)
{
    qCDebug(lcApp) << "In createConnection...";
    if (!info)
        return false;
    const QString title = QStringLiteral("Cannot open database");
    const QString file = gpMaster ? gpMaster->filePathFor(info) : QString();
    if (file.isEmpty()) {
        Seams::critical(nullptr, title, QStringLiteral("Unable to determine current Writer.\nClick Cancel to exit."),
                        QMessageBox::Cancel, QMessageBox::NoButton);
        return false;
    }
    // Try the file first, so that the database that is open stays open when
    // the new one cannot be used (and no empty file is made in its place).
    bool opened = false;
    if (JournalFile::isReadableDatabase(file)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(file);
        opened = db.open();
    }
    if (!opened) {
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
    QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).close();
    return true;
}
