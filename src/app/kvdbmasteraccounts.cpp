// Writer accounts: creating writers, their passwords, listing them.
#include "app/kvdbinfo.h"
#include "app/kvdbmaster.h"
#include "app/kvuser.h"
#include "app/mastersql.h"
#include "app/passwordhash.h"
#include "base/datalocation.h"
#include "base/quotedtext.h"
#include "base/sqltransaction.h"
#include "base/tracelog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

QString KvDbMaster::getPasswordHint(const QString &loginName)
{
    // Found as the login finds the writer, never by the database's own
    // comparison of names.
    KvUser *writer = getUser(loginName);
    if (!writer)
        return QString();
    QSqlQuery q = MasterSql::run(QStringLiteral("SELECT password_hint FROM user WHERE uid = ?"), {writer->getId()});
    QString hint;
    while (q.next())
        hint = q.value(0).toString();
    return hint;
}

bool KvDbMaster::saveUserDefaultDbId(int uid, int dbid)
{
    qCDebug(lcApp) << "In KvDbMaster::saveUserDefaultDbId...";
    beginOperation();
    return MasterSql::exec(QStringLiteral("UPDATE user SET default_dbid = ? WHERE uid = ?"), {dbid, uid});
}

bool KvDbMaster::checkPassword(const QString &loginName, const QString &password)
{
    qCDebug(lcApp) << "In KvDbMaster::checkPassword...";
    KvUser *writer = getUser(loginName);
    if (!writer)
        return false;
    bool ok = false;
    QSqlQuery q = MasterSql::run(QStringLiteral("SELECT password FROM user WHERE uid = ?"), {writer->getId()}, &ok);
    if (!ok || !q.next())
        return false;
    const QString stored = q.value(0).toString();
    if (!PasswordHash::matches(stored, password))
        return false;
    writer->setPassword(stored);
    if (!PasswordHash::isHash(stored)) {
        // Accepted once as plain text; from now on only its hash is kept.
        const QString hashed = PasswordHash::hash(password);
        if (!hashed.isEmpty()
            && MasterSql::exec(QStringLiteral("UPDATE user SET password = ? WHERE uid = ?"), {hashed, writer->getId()}))
            writer->setPassword(hashed);
    }
    return true;
}

namespace {
// The most bytes the file system takes for one name in a path.
constexpr int kMostNameBytes = 255;

QString writerFolderBase(const QString &loginName)
{
    return DataLocation::safeFileComponent(loginName.toLower(), QStringLiteral("writer"));
}

qsizetype nameBytes(const QString &name)
{
    return QFile::encodeName(name).size();
}
} // namespace

QString KvDbMaster::whyNameTooLong(const QString &loginName)
{
    const qsizetype bytes = nameBytes(writerFolderBase(loginName));
    if (bytes <= kMostNameBytes)
        return QString();
    return QStringLiteral("A Writer's name becomes the name of the Writer's folder, and a folder's name can take at "
                          "most %1 bytes: %1 letters a to z, or about half as many letters such as Cyrillic or Greek "
                          "ones, or about a third as many Chinese or Japanese characters. This name takes %2 bytes: "
                          "make it shorter. ")
        .arg(kMostNameBytes)
        .arg(bytes);
}

QString KvDbMaster::newWriterFolderName(const QString &loginName) const
{
    const QString base = writerFolderBase(loginName);
    auto taken = [](const QString &name) {
        return name.compare(QLatin1String(DataLocation::kSystemFolderName), Qt::CaseInsensitive) == 0
               || QFileInfo::exists(DataLocation::writerFolder(name));
    };
    QString name = base;
    for (int n = 1; taken(name); ++n) {
        // The number goes at the end of a name that still fits, whole letters kept.
        const QString number = QString::number(n);
        QString shorter = base;
        while (!shorter.isEmpty() && nameBytes(shorter + number) > kMostNameBytes) {
            shorter.chop(1);
            if (!shorter.isEmpty() && shorter.back().isHighSurrogate())
                shorter.chop(1);
        }
        name = shorter + number;
    }
    return name;
}

KvUser *KvDbMaster::createUser(const QString &loginName, const QString &password, const QString &passwordHint,
                               KvDbInfo *source)
{
    qCDebug(lcApp) << "In KvDbMaster::createUser...";
    beginOperation();
    // A nameless writer could log in with nothing at all.
    if (!isUsableName(loginName)) {
        fail(QStringLiteral("A Writer needs a name."));
        return nullptr;
    }
    if (const QString why = whyNameTooLong(loginName); !why.isEmpty()) {
        fail(why);
        return nullptr;
    }
    // Each failure below names its own cause in lastError(), for the
    // writer to act on: the master database held by another program is no
    // missing "Basic Database", and neither is a folder that cannot be made.
    if (!source) {
        fail(QStringLiteral("The \"Basic Database\", of which a new Writer's first database is a copy, is not in "
                            "the list of databases."));
        return nullptr;
    }
    const QString sourceFile = filePathFor(source);
    const QString databaseName = firstDatabaseName(loginName);
    // Never 0: that id marks the databases that belong to no writer.
    const int uid = qMax(0, m_userMap.isEmpty() ? 0 : m_userMap.lastKey()) + 1;
    const QString hashed = PasswordHash::hash(password);
    if (hashed.isEmpty()) {
        fail(QStringLiteral("The password could not be hashed."));
        return nullptr;
    }
    if (!checkDatabaseNameFree(databaseName, uid)) {
        fail(QStringLiteral("Another database bears the name \"%1\".").arg(QuotedText::isolated(databaseName)));
        return nullptr;
    }
    const QString folder = newWriterFolderName(loginName);
    const QString folderPath = DataLocation::writerFolder(folder);
    if (QFileInfo::exists(folderPath) || !DataLocation::makePrivateFolder(folderPath)) {
        fail(QStringLiteral("The Writer's folder \"%1\" cannot be made: check that the data folder can be written "
                            "to.")
                 .arg(QuotedText::isolatedPath(folderPath)));
        return nullptr;
    }

    KvDbInfo *database = nullptr;
    bool done = false;
    {
        SqlTransaction tx(MasterSql::db());
        bool copyFailed = false;
        // The model's own file only: another writer's journal put at its
        // name (a link, a hard link) never becomes the new writer's.
        if (tx.isActive())
            database =
                insertDatabaseCopy(databaseName, databaseName, folder, sourceFile, uid, &copyFailed, ownFileCheck(uid));
        if (copyFailed) {
            fail(QStringLiteral("The new Writer's first database, a copy of the \"Basic Database\", could not be "
                                "made. %1")
                     .arg(lastError()));
        } else {
            done = database
                   && MasterSql::exec(QStringLiteral("INSERT INTO user (uid, login_name, description, password, "
                                                     "password_hint, image, dir_path, default_dbid) "
                                                     "VALUES (?, ?, '', ?, ?, '', ?, ?)"),
                                      {uid, loginName, hashed, passwordHint, folder, database->getId()})
                   && tx.commit();
            if (!done && m_lastError.isEmpty())
                failMasterRefused();
        }
    }
    if (!done) {
        if (database) {
            QFile::remove(folderPath + QLatin1Char('/') + database->getPath());
            delete database;
        }
        QDir().rmdir(folderPath); // made above, so only ours
        return nullptr;
    }
    m_dbInfoMap.insert(database->getId(), database);
    auto *writer = new KvUser(uid, loginName, QString(), QString(), hashed, passwordHint, folder, database->getId());
    m_userMap.insert(uid, writer);
    return writer;
}

bool KvDbMaster::utilChangePassword(KvUser *writer, const QString &password, const QString &passwordHint)
{
    qCDebug(lcApp) << "In KvDbMaster::utilChangePassword...";
    beginOperation();
    if (!writer)
        return fail(QStringLiteral("No Writer is logged in."));
    const QString hashed = PasswordHash::hash(password);
    if (hashed.isEmpty())
        return fail(QStringLiteral("The password could not be hashed."));
    bool ok = false;
    QSqlQuery q = MasterSql::run(QStringLiteral("UPDATE user SET password = ?, password_hint = ? WHERE uid = ?"),
                                 {hashed, passwordHint, writer->getId()}, &ok);
    if (ok && q.numRowsAffected() != 1)
        return fail(QStringLiteral("The Writer is not in the master database."));
    if (!ok)
        return false;
    // The cached writer follows the stored one, so a second change in the
    // same run checks against the new password.
    writer->setPassword(hashed);
    writer->setPasswordHint(passwordHint);
    return true;
}

bool KvDbMaster::saveUser(KvUser *writer)
{
    qCDebug(lcApp) << "In KvDbMaster::saveUser...";
    if (!writer)
        return false;
    QString stored = writer->getPassword();
    if (!PasswordHash::isHash(stored))
        stored = PasswordHash::hash(stored);
    if (stored.isEmpty())
        return false;
    bool ok = false;
    QSqlQuery q = MasterSql::run(QStringLiteral("UPDATE user SET login_name = ?, description = ?, password = ?, "
                                                "password_hint = ?, image = ?, default_dbid = ? WHERE uid = ?"),
                                 {writer->getLoginName(), writer->getDescription(), stored, writer->getPasswordHint(),
                                  writer->getImage(), writer->getDefaultDbId(), writer->getId()},
                                 &ok);
    if (!ok || q.numRowsAffected() != 1)
        return false;
    writer->setPassword(stored);
    return true;
}

void KvDbMaster::loadWriters(QListWidget *list, int excludedUid)
{
    qCDebug(lcApp) << "In KvDbMaster::loadWriters...";
    list->clear();
    for (KvUser *writer : std::as_const(m_userMap)) {
        if (!writer || writer->getId() == excludedUid)
            continue;
        auto *item = new QListWidgetItem(writer->getLoginName());
        item->setData(Qt::UserRole, writer->getId());
        list->addItem(item);
    }
}
