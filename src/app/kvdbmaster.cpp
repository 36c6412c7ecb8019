#include "app/kvdbmaster.h"
#include "app/appmessages.h"
#include "app/journalfile.h"
#include "app/kvdbinfo.h"
#include "app/kvuser.h"
#include "app/mastersql.h"
#include "app/writernames.h"
#include "base/datalocation.h"
#include "base/filetarget.h"
#include "base/quotedtext.h"
#include "exchange/newfile.h"
#include "storage/sqlconnection.h"
#include "base/sqlexec.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"
#include "base/seams.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

KvDbMaster *gpMaster = nullptr;
QString _APP_NAME_;
bool KV_APP_VL = false;
bool KV_APP_MN = false;

KvDbMaster::KvDbMaster(QObject *parent)
    : QObject(parent)
{
}

QString KvDbMaster::lastError() const
{
    return m_lastError.isEmpty() ? SqlExec::lastError(MasterSql::db()) : m_lastError;
}

// A public operation starts with no failure of its own on record.
void KvDbMaster::beginOperation()
{
    m_lastError.clear();
    SqlExec::clearLastError(MasterSql::db());
}

bool KvDbMaster::fail(const QString &why)
{
    m_lastError = why;
    return false;
}

bool KvDbMaster::failMasterRefused()
{
    return fail(AppMessages::masterRefused(SqlExec::lastError(MasterSql::db())));
}

bool KvDbMaster::isUsableName(const QString &name)
{
    return !name.trimmed().isEmpty();
}

bool KvDbMaster::isTemplate(const KvDbInfo *info)
{
    return info && (info->isSystemUse() || info->getOwnerId() == 0);
}

int KvDbMaster::initializeMetaDB()
{
    qCDebug(lcApp) << "In KvDbMaster::initializeMetaDB...";
    bool ran = false;
    QSqlQuery q =
        MasterSql::run(QStringLiteral("SELECT m.uid, m.dbid, m.name, m.description, m.path, m.creation_date, "
                                      "m.last_backup_date, m.last_backup_location, system_use FROM metadb m "),
                       {}, &ran);
    if (!ran)
        return readFailed(q);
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
    if (q.lastError().isValid())
        return readFailed(q);
    m_metaDbInitialized = true;
    return rows;
}

int KvDbMaster::initializeUsers()
{
    qCDebug(lcApp) << "In KvDbMaster::initializeUsers...";
    bool ran = false;
    QSqlQuery q =
        MasterSql::run(QStringLiteral("SELECT u.uid, u.login_name, u.description, u.password, u.password_hint, "
                                      "u.default_dbid, u.image, u.dir_path FROM user u "),
                       {}, &ran);
    if (!ran)
        return readFailed(q);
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
    if (q.lastError().isValid())
        return readFailed(q);
    m_usersInitialized = true;
    return rows;
}

int KvDbMaster::readFailed(const QSqlQuery &q)
{
    const QString text = q.lastError().databaseText();
    fail(QStringLiteral("It cannot be read: %1").arg(text.isEmpty() ? q.lastError().text() : text));
    return -1;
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

KvDbInfo *KvDbMaster::getDbInfo(int dbid) const
{
    return m_dbInfoMap.value(dbid, nullptr);
}

KvDbInfo *KvDbMaster::liveDbInfo(const KvDbInfo *held) const
{
    return !held || wasDeleted(held) ? nullptr : getDbInfo(held->getId());
}

KvUser *KvDbMaster::getUser(const QString &loginName)
{
    if (!m_usersInitialized)
        initializeUsers();
    const QString wanted = WriterNames::key(loginName);
    KvUser *found = nullptr;
    for (KvUser *user : std::as_const(m_userMap)) {
        if (user && WriterNames::key(user->getLoginName()) == wanted)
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
    if (!info) {
        Seams::messageBox({nullptr, QMessageBox::Critical, QStringLiteral("Cannot open database"),
                           QStringLiteral("Unable to establish a database connection.\nClick Cancel to exit."),
                           QStringLiteral("The Writer's journal database is not in the list of databases."),
                           QMessageBox::Cancel, QMessageBox::NoButton});
        return false;
    }
    if (!createConnection(info, ConnectionUse::Startup))
        return false;
    setCurrentDb(info->getId());
    return true;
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
QString KvDbMaster::getLastUserName() const
{
    return readStartupValue(QStringLiteral("last_username"), QString());
}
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
    beginOperation();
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

// The scrambled copy holds what its source holds (the writers' password
// hashes and hints): it is written as a new file, the writer's alone (0600),
// and takes the target's name whole, in place of a file or symbolic link
// there. It is never written through a link, so a link planted under the
// target's name leads to a file that stays as it was; a target that is the
// source itself is refused, so the source never loses a byte.
int scrambleFile(const QString &source, const QString &target)
{
    // Regular files only: a named pipe would hold the window's close until
    // someone opened its other end, and a device is no copy.
    if (!FileTarget::sourceRefusal(source).isEmpty() || !FileTarget::refusal(target).isEmpty())
        return -1;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    // The same file under another name or through a link counts too; a
    // link that leads nowhere is no source.
    if (JournalFile::sameFile(in, target)) {
        qCWarning(lcApp) << "The scrambled copy would replace its own source:" << target;
        return -1;
    }
    // The count of bytes is an int.
    if (in.size() > std::numeric_limits<int>::max())
        return -1;
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return -1;
    for (char &byte : bytes)
        byte = static_cast<char>(byte ^ kScrambleByte);
    NewFile out;
    if (!out.write(QFileInfo(target).absolutePath(), bytes, 0600) || out.replace(target) != NewFile::Placed) {
        qCWarning(lcApp) << "The scrambled copy" << target << "could not be written:" << out.errorString();
        return -1;
    }
    return static_cast<int>(bytes.size());
}
} // namespace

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

// Master databases made before a database's name became its writer's own
// keep names unique over all writers (a UNIQUE column), which would refuse
// a name that only another writer's list holds. The table is rebuilt
// without that, once, in one transaction (a savepoint inside an operation's
// own); where that cannot be done (the file held by another program), the
// table stays as it was and the next write of a name tries again.
void KvDbMaster::makeNamesTheWritersOwn(const QSqlDatabase &db)
{
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'metadb'"))
            || !q.next() || !q.value(0).toString().contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive))
            return;
    }
    SqlTransaction tx(db);
    if (!tx.isActive())
        return;
    static const char *const rebuild[] = {
        "CREATE TABLE metadb_rebuilt (dbid INTEGER PRIMARY KEY, uid INTEGER, name TEXT COLLATE NOCASE, "
        "description TEXT DEFAULT '', path TEXT, creation_date TEXT, last_backup_date TEXT DEFAULT '', "
        "last_backup_location TEXT DEFAULT '', system_use INTEGER DEFAULT 0)",
        "INSERT INTO metadb_rebuilt (dbid, uid, name, description, path, creation_date, last_backup_date, "
        "last_backup_location, system_use) SELECT dbid, uid, name, description, path, creation_date, "
        "last_backup_date, last_backup_location, system_use FROM metadb",
        "DROP TABLE metadb",
        "ALTER TABLE metadb_rebuilt RENAME TO metadb",
        "CREATE INDEX idx_metadb_uid ON metadb (uid)",
    };
    for (const char *statement : rebuild) {
        QSqlQuery q(db);
        if (!q.exec(QLatin1String(statement))) {
            qCWarning(lcApp) << "The list of databases keeps names unique over all writers:" << q.lastError().text();
            return; // rolled back
        }
    }
    tx.commit();
}

void KvDbMaster::sayNameClashPlainly()
{
    if (lastError().contains(QLatin1String("UNIQUE constraint failed: metadb.name"), Qt::CaseInsensitive))
        fail(QStringLiteral("this name cannot be given to a database until the program's next start; "
                            "another name can"));
}

bool createMasterConnection(QString *problem)
{
    Q_INIT_RESOURCE(meridane_images);
    const QString file = DataLocation::masterDbFile();
    // SQLite would create an empty file, which the installer would then
    // never replace: a missing master database is a failure.
    if (!QFileInfo::exists(file))
        return false;
    // A damaged file must not pass for a master database without writers.
    const QString why = JournalFile::whyUnusable(file, JournalFile::Kind::Master);
    if (!why.isEmpty()) {
        qCWarning(lcApp) << "Cannot use the master database" << file << QuotedText::withoutIsolates(why);
        if (problem)
            *problem = why;
        return false;
    }
    // The files of the data folder are the writers' alone.
    DataLocation::makePrivateFolder(DataLocation::root());
    DataLocation::makePrivateFolder(DataLocation::dbFolder());
    DataLocation::makePrivateFile(file);
    const QSqlDatabase db = SqlConnection::open(QLatin1String(kMasterConnectionName), file);
    if (!db.isOpen() && problem)
        *problem = SqlConnection::errorText(db);
    if (db.isOpen())
        KvDbMaster::makeNamesTheWritersOwn(db);
    return db.isOpen();
}

namespace {
void reportUnusable(ConnectionUse use, const QString &informative)
{
    const bool startup = use == ConnectionUse::Startup;
    Seams::messageBox({nullptr, QMessageBox::Critical, QStringLiteral("Cannot open database"),
                       startup ? QStringLiteral("Unable to establish a database connection.\nClick Cancel to exit.")
                               : QStringLiteral("Unable to establish a database connection."),
                       startup ? informative : informative + QStringLiteral(" The database that is open stays open."),
                       startup ? QMessageBox::Cancel : QMessageBox::Close, QMessageBox::NoButton});
}
} // namespace

bool createConnection(KvDbInfo *info, ConnectionUse use)
{
    qCDebug(lcApp) << "In createConnection...";
    if (!info)
        return false;
    if (KvDbMaster::isTemplate(info)) {
        // Whatever is written into it would be in every new writer's database.
        reportUnusable(use, QStringLiteral("The database \"%1\" is the model of every new Writer's database: it "
                                           "cannot be opened.")
                                .arg(QuotedText::isolated(info->getName())));
        return false;
    }
    const QString file = gpMaster ? gpMaster->filePathFor(info) : QString();
    if (file.isEmpty()) {
        const QString title = QStringLiteral("Cannot open database");
        Seams::critical(nullptr, title,
                        use == ConnectionUse::Startup
                            ? QStringLiteral("Unable to determine current Writer.\nClick Cancel to exit.")
                            : QStringLiteral("Unable to determine current Writer."),
                        QMessageBox::Cancel, QMessageBox::NoButton);
        return false;
    }
    // Check the file first, so that the database that is open stays open
    // when the new one cannot be used (and no empty file is made in its
    // place). The check opens it read-write: SQLite rolls back what a crash
    // left unfinished, where a read-only connection would refuse the file.
    // Only the writer's own file is opened: a link or another writer's
    // journal at its name is refused before it is opened, and once more
    // after, should the name have changed in between.
    const JournalFile::OwnFileCheck ownFile = gpMaster->ownFileCheck();
    QString why = JournalFile::whyUnusable(file, JournalFile::Kind::Journal, ownFile);
    if (why.isEmpty()) {
        DataLocation::makePrivateFile(file);
        // The connection that is open stays when this one fails after all.
        QString error;
        const auto refusal = [&](const QSqlDatabase &db) { return JournalFile::whyNotOpenOnItself(db, file, ownFile); };
        if (!SqlConnection::replace(QString(), file, &error, refusal))
            why = QStringLiteral("It cannot be opened: %1").arg(error);
    }
    if (!why.isEmpty()) {
        qCWarning(lcApp) << "Cannot open journal database" << file << QuotedText::withoutIsolates(why);
        reportUnusable(
            use,
            QStringLiteral("The journal database \"%1\" cannot be used. %2").arg(QuotedText::isolatedPath(file), why));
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
