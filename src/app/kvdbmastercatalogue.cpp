// The catalogue of journal databases: new databases as copies, saving a
// database's record, deleting a database, listing a writer's databases.
#include "app/appmessages.h"
#include "app/journalfile.h"
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/mastersql.h"
#include "base/clock.h"
#include "base/datalocation.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace {
const QString kBasicDatabaseName = QStringLiteral("Basic Database");

QString databaseFileName(int dbid) { return QStringLiteral("jnls%1.jdb").arg(dbid, 4, 10, QLatin1Char('0')); }

// Why a journal of another writer is refused; it names no writer.
const QString kAnotherWritersJournal =
    QStringLiteral("It is a journal in another Writer's list of databases, and a Writer's journals are that "
                   "Writer's alone.");

// Whether `info` is kept from writer `uid`: a database of another writer's
// list that `uid`'s list does not show. The model of every new writer's
// database is everyone's.
bool isKeptFrom(const KvDbInfo *info, int uid)
{
    return info && !KvDbMaster::isTemplate(info) && !KvDbMaster::isListedFor(info, uid);
}

// Appends one entry per database writer `uid` may see (isListedFor);
// without `withTemplate`, the template of new writers' databases is left out.
void appendDatabaseEntries(QListWidget *list, const QMap<int, KvDbInfo *> &catalogue, int uid, int excludedDbid,
                           bool withTemplate)
{
    for (KvDbInfo *info : catalogue) {
        if (!info || info->getId() == excludedDbid)
            continue;
        if (!KvDbMaster::isListedFor(info, uid))
            continue;
        if (!withTemplate && KvDbMaster::isTemplate(info))
            continue;
        auto *item = new QListWidgetItem(info->isSystemUse() ? info->getName() + QLatin1Char('*') : info->getName());
        item->setData(Qt::UserRole, info->getId());
        list->addItem(item);
    }
}
}

bool KvDbMaster::isListedFor(const KvDbInfo *info, int uid)
{
    return info && (info->getOwnerId() == uid || info->getName() == kBasicDatabaseName);
}

QString KvDbMaster::firstDatabaseName(const QString &loginName) { return QStringLiteral("Database for ") + loginName; }

bool KvDbMaster::refuseName(const QString &name)
{
    if (isUsableName(name))
        return false;
    fail(QStringLiteral("A database needs a name."));
    AppMessages::inform(QStringLiteral("A database needs a name \n"),
                        QStringLiteral("The name of a database cannot be empty or only blanks. "));
    return true;
}

KvDbInfo *KvDbMaster::databaseNamed(const QString &name, int uid) const
{
    if (uid == -1)
        uid = m_currentUser ? m_currentUser->getId() : -1;
    const QString wanted = name.toLower();
    for (KvDbInfo *info : m_dbInfoMap) {
        if (info && info->getName().toLower() == wanted && isListedFor(info, uid))
            return info;
    }
    return nullptr;
}

bool KvDbMaster::checkDatabaseNameFree(const QString &name, int uid, const KvDbInfo *self) const
{
    KvDbInfo *holder = databaseNamed(name, uid);
    if (!holder || holder == self)
        return true;
    AppMessages::inform(QStringLiteral("There is already a database by this name \n"),
                        QStringLiteral("Databases must have different names. Names are case-insensitive "
                                       "(for example, you cannot have 2 databases with names of 'NewDataBase' "
                                       "and 'newdatabase'). "));
    return false;
}

// -1 stands for the current writer; -1 again when there is none.
int KvDbMaster::writerIdOrCurrent(int uid)
{
    if (uid != -1)
        return uid;
    KvUser *current = getCurrentUser();
    return current ? current->getId() : -1;
}

KvDbInfo *KvDbMaster::getNextDbInfo(const QString &name, const QString &description, int uid)
{
    qCDebug(lcApp) << "In KvDbMaster::getNextDbInfo...";
    uid = writerIdOrCurrent(uid);
    if (uid == -1 || m_dbInfoMap.isEmpty())
        return nullptr;
    const int dbid = m_dbInfoMap.lastKey() + 1;
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return new KvDbInfo(dbid, uid, name, description, databaseFileName(dbid), now, QString(), QString(), false);
}

KvDbInfo *KvDbMaster::insertDatabaseCopy(const QString &name, const QString &description, const QString &folder,
                                         const QString &sourceFile, int uid, bool *copyFailed,
                                         const JournalFile::OwnFileCheck &sourceCheck)
{
    if (copyFailed)
        *copyFailed = false;
    KvDbInfo *info = getNextDbInfo(name, description, uid);
    if (!info)
        return nullptr;
    makeNamesTheWritersOwn(MasterSql::db());
    const bool inserted = MasterSql::exec(
        QStringLiteral("INSERT INTO metadb (dbid, name, description, uid, creation_date, path, "
                       "last_backup_date, last_backup_location, system_use) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        {info->getId(), info->getName(), info->getDescription(), info->getOwnerId(),
         info->getCreationDateTimeString(), info->getPath(), info->getLastBackupDate(),
         info->getLastBackupLocation()});
    const QString target = DataLocation::writerFolder(folder) + QLatin1Char('/') + info->getPath();
    // Into the Writer's own folder only: through a link the copy would land
    // in any folder, another Writer's among them.
    QString why = JournalFile::whyLinked(target);
    if (!why.isEmpty())
        why =
            QStringLiteral("The database file \"%1\" cannot be written. %2").arg(QuotedText::isolatedPath(target), why);
    if (!inserted || !why.isEmpty()
        || !JournalFile::copy(sourceFile, target, JournalFile::Overwrite::Never, info, &why, sourceCheck)) {
        if (inserted && copyFailed)
            *copyFailed = true;
        if (!why.isEmpty())
            fail(why);
        sayNameClashPlainly();
        delete info; // never shared: nobody saw it
        return nullptr;
    }
    return info;
}

KvDbInfo *KvDbMaster::registerCopy(const QString &name, const QString &description, const QString &folder,
                                   const QString &sourceFile, int uid, const JournalFile::OwnFileCheck &sourceCheck)
{
    SqlTransaction tx(MasterSql::db());
    if (!tx.isActive())
        return nullptr;
    KvDbInfo *info = insertDatabaseCopy(name, description, folder, sourceFile, uid, nullptr, sourceCheck);
    if (!info)
        return nullptr;
    if (!tx.commit()) {
        QFile::remove(DataLocation::writerFolder(folder) + QLatin1Char('/') + info->getPath());
        delete info;
        return nullptr;
    }
    m_dbInfoMap.insert(info->getId(), info);
    return info;
}

KvDbInfo *KvDbMaster::createDatabase(const QString &name, const QString &description, const QString &folder,
                                     int sourceDbid, int uid)
{
    qCDebug(lcApp) << "In KvDbMaster::createDatabase...";
    beginOperation();
    uid = writerIdOrCurrent(uid);
    if (uid == -1 || refuseName(name) || !checkDatabaseNameFree(name, uid))
        return nullptr;
    KvDbInfo *source = getDbInfo(sourceDbid);
    if (!source)
        return nullptr;
    // Copied for its own writer, or by a writer who sees it; never into
    // the list of a writer it is kept from.
    const KvUser *current = getCurrentUser();
    if (isKeptFrom(source, uid) && isKeptFrom(source, current ? current->getId() : -1)) {
        fail(QStringLiteral("The database cannot be copied. %1").arg(kAnotherWritersJournal));
        return nullptr;
    }
    // The source's own file only, never another writer's in its place.
    return registerCopy(name, description, folder, filePathFor(source), uid, ownFileCheck());
}

QString KvDbMaster::whyAnotherWritersJournal(const QString &filePath)
{
    const KvUser *current = getCurrentUser();
    return whyAnotherWritersJournal(filePath, current ? current->getId() : -1);
}

QString KvDbMaster::whyAnotherWritersJournal(const QString &filePath, int uid)
{
    for (const KvDbInfo *info : std::as_const(m_dbInfoMap)) {
        if (!isKeptFrom(info, uid))
            continue;
        // Its file is in its owner's folder. A database whose owner the
        // master database does not know is no writer's to keep.
        const KvUser *owner = getUser(info->getOwnerId());
        if (!owner)
            continue;
        const QString file = DataLocation::writerFolder(owner->getDirPath()) + QLatin1Char('/') + info->getPath();
        // The file itself, by whatever name it is reached.
        if (JournalFile::sameFile(filePath, file))
            return kAnotherWritersJournal;
    }
    return QString();
}

QString KvDbMaster::whyNotOwnFile(const QString &file, int uid)
{
    if (const QString why = JournalFile::whyLinked(file); !why.isEmpty())
        return why;
    return uid == -1 ? whyAnotherWritersJournal(file) : whyAnotherWritersJournal(file, uid);
}

JournalFile::OwnFileCheck KvDbMaster::ownFileCheck(int uid)
{
    return [this, uid](const QString &file) { return whyNotOwnFile(file, uid); };
}

KvDbInfo *KvDbMaster::createDatabase(const QString &name, const QString &description, const QString &folder,
                                     const QString &filePath)
{
    qCDebug(lcApp) << "In KvDbMaster::createDatabase (external file)...";
    beginOperation();
    if (refuseName(name) || !checkDatabaseNameFree(name, -1))
        return nullptr;
    if (filePath.isEmpty()) {
        fail(QStringLiteral("No file was chosen."));
        return nullptr;
    }
    // Any file may be chosen: only a journal database joins the catalogue,
    // and never another writer's (looked at first: such a file is not even
    // opened).
    QString why = whyAnotherWritersJournal(filePath);
    if (why.isEmpty())
        why = JournalFile::whyUnusable(filePath);
    if (!why.isEmpty()) {
        fail(QStringLiteral("The file \"%1\" cannot be added. %2").arg(QuotedText::isolatedPath(filePath), why));
        return nullptr;
    }
    return registerCopy(name, description, folder, filePath, -1);
}

void KvDbMaster::reloadDbInfo(KvDbInfo *info)
{
    QSqlQuery q = MasterSql::run(QStringLiteral("SELECT uid, name, description, path, creation_date, last_backup_date, "
                                                "last_backup_location, system_use FROM metadb WHERE dbid = ?"),
                                 {info->getId()});
    if (!q.next())
        return;
    *info = KvDbInfo(info->getId(), q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                     q.value(7).toInt() == 1);
}

bool KvDbMaster::saveDbInfo(KvDbInfo *info)
{
    qCDebug(lcApp) << "In KvDbMaster::saveDbInfo...";
    beginOperation();
    if (!info)
        return false;
    if (wasDeleted(info))
        return fail(QStringLiteral("The database \"%1\" was deleted.").arg(QuotedText::isolated(info->getName())));
    if (!isUsableName(info->getName())) {
        reloadDbInfo(info); // the record stays what the master database holds
        return fail(QStringLiteral("A database needs a name."));
    }
    if (KvDbInfo *holder = databaseNamed(info->getName(), info->getOwnerId()); holder && holder != info) {
        reloadDbInfo(info);
        return fail(QStringLiteral("There is already a database by this name."));
    }
    const QString file = filePathFor(info);
    // The record is written into the database's own file only, never into
    // a journal of a writer other than its owner.
    const JournalFile::OwnFileCheck ownFile = ownFileCheck(info->getOwnerId());
    if (const QString why = ownFile(file); !why.isEmpty()) {
        reloadDbInfo(info);
        return fail(QStringLiteral("The file \"%1\" cannot be written. %2").arg(QuotedText::isolatedPath(file), why));
    }
    bool fileWritten = false;
    bool saved = false;
    {
        SqlTransaction tx(MasterSql::db());
        if (tx.isActive())
            makeNamesTheWritersOwn(MasterSql::db());
        saved = tx.isActive()
                && MasterSql::exec(
                    QStringLiteral("UPDATE metadb SET name = ?, description = ?, path = ?, last_backup_date = ?, "
                                   "last_backup_location = ?, creation_date = ?, system_use = ?, uid = ? "
                                   "WHERE dbid = ?"),
                    {info->getName(), info->getDescription(), info->getPath(), info->getLastBackupDate(),
                     info->getLastBackupLocation(), info->getCreationDateTimeString(), info->isSystemUse() ? 1 : 0,
                     info->getOwnerId(), info->getId()});
        fileWritten = saved && JournalFile::writeDbInfo(file, *info, ownFile);
        saved = fileWritten && tx.commit();
    }
    if (!saved) {
        // Record and file stay what the master database holds.
        sayNameClashPlainly();
        reloadDbInfo(info);
        if (fileWritten)
            JournalFile::writeDbInfo(file, *info, ownFile);
        return false;
    }
    Q_EMIT databaseStored(info);
    return true;
}

bool KvDbMaster::deleteDatabase(int dbid)
{
    qCDebug(lcApp) << "In KvDbMaster::deleteDatabase..." << dbid;
    beginOperation();
    KvDbInfo *info = getDbInfo(dbid);
    if (!info || info == m_currentDbInfo)
        return false;
    const QString file = filePathFor(info);
    const QString aside = file + QStringLiteral(".deleted");
    SqlTransaction tx(MasterSql::db());
    if (!tx.isActive() || !MasterSql::exec(QStringLiteral("DELETE FROM metadb WHERE dbid = ?"), {dbid}))
        return false;
    // The file is set aside until the row is gone for good, so that a failed
    // commit can put it back.
    const bool hasFile = !file.isEmpty() && QFileInfo::exists(file);
    if (hasFile) {
        QFile::remove(aside);
        QFile journal(file);
        if (!journal.rename(aside))
            return fail(QStringLiteral("The file \"%1\" could not be set aside: %2")
                            .arg(QuotedText::isolatedPath(file), journal.errorString()));
    }
    if (!tx.commit()) {
        if (hasFile)
            QFile::rename(aside, file);
        return false;
    }
    m_dbInfoMap.remove(dbid);
    m_deleted.insert(info);
    QFile setAside(aside);
    if (hasFile && !setAside.remove()) {
        // The database is gone from the list, but its whole journal is
        // still on the disk: the writer is told where.
        qCWarning(lcApp) << "Could not remove" << aside;
        AppMessages::inform(
            QStringLiteral("The database's file could not be removed \n"),
            QStringLiteral("The database \"%1\" is deleted, but its file \"%2\" is still there (%3). "
                           "It holds what the database held: remove it yourself when you no "
                           "longer need it. ")
                .arg(Seams::elided(info->getName()), QuotedText::isolatedPath(aside), setAside.errorString()));
    }
    return true;
}

void KvDbMaster::loadDbInfo(QListWidget *list, int excludedDbid)
{
    qCDebug(lcApp) << "In KvDbMaster::loadDbInfo...";
    list->clear();
    if (KvUser *writer = getCurrentUser())
        appendDatabaseEntries(list, m_dbInfoMap, writer->getId(), excludedDbid, true);
}

void KvDbMaster::loadOpenableDbInfo(QListWidget *list, int excludedDbid)
{
    qCDebug(lcApp) << "In KvDbMaster::loadOpenableDbInfo...";
    list->clear();
    if (KvUser *writer = getCurrentUser())
        appendDatabaseEntries(list, m_dbInfoMap, writer->getId(), excludedDbid, false);
}

void KvDbMaster::loadDbInfo(QListWidget *list, KvUser *writer)
{
    qCDebug(lcApp) << "In KvDbMaster::loadDbInfo...";
    list->clear();
    if (writer)
        appendDatabaseEntries(list, m_dbInfoMap, writer->getId(), 0, true);
}
