#include "app/journalfile.h"
#include "app/kvdbinfo.h"
#include "base/datalocation.h"
#include "base/filetarget.h"
#include "base/leftoverfiles.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "base/systempath.h"
#include "base/tracelog.h"
#include "storage/schemacheck.h"
#include "storage/sqlconnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace JournalFile {

QString whyNotOpenOnItself(const QSqlDatabase &db, const QString &file, const OwnFileCheck &check)
{
    if (!SqlConnection::holdsFileItself(db, file))
        return QStringLiteral("Another file took its name while it was being opened.");
    return check(file);
}

namespace {

// A connection of its own on one database file, removed again when it goes
// out of scope (declare queries after it). With a check, the file is opened
// by its own name only (OwnFileCheck): a refused file is not opened, or
// closed again at once when the refusal shows only once it is open.
class FileConnection
{
public:
    FileConnection(const QString &file, SqlConnection::Mode mode, const OwnFileCheck &check = {})
        : m_name(QStringLiteral("MeridaneFile%1").arg(++s_counter))
    {
        if (check)
            m_refusal = check(file);
        if (!m_refusal.isEmpty())
            return;
        m_open = SqlConnection::open(m_name, file, mode).isOpen();
        if (m_open && check)
            m_refusal = whyNotOpenOnItself(db(), file, check);
        if (!m_refusal.isEmpty()) {
            db().close();
            m_open = false;
        }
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
    QString errorText() const { return SqlConnection::errorText(db()); }
    // Why the check refused the file; empty when it did not.
    QString refusal() const { return m_refusal; }

private:
    static inline int s_counter = 0;
    QString m_name;
    bool m_open = false;
    QString m_refusal;
};

QString queryError(const QSqlQuery &q)
{
    const QString text = q.lastError().databaseText();
    return text.isEmpty() ? q.lastError().text() : text;
}

// The tables the program reads as soon as a database of the kind opens.
QStringList requiredTables(Kind kind)
{
    if (kind == Kind::Master)
        return {QStringLiteral("user"), QStringLiteral("metadb"), QStringLiteral("startup")};
    return {QStringLiteral("startup"),    QStringLiteral("jnls"),    QStringLiteral("jnl2page"),
            QStringLiteral("jnl2prompt"), QStringLiteral("jnl2cat"), QStringLiteral("jnl2tag"),
            QStringLiteral("jnl_type"),   QStringLiteral("cats"),    QStringLiteral("tag")};
}

// Why the schema of the open database holds something the program does not
// make, in words for the writer; empty when it holds nothing of the kind.
// The names come from the file: they are quoted on one line, bounded.
QString whyForeignSchema(const QSqlDatabase &db, Kind kind)
{
    using SchemaCheck::Finding;
    const Finding found =
        SchemaCheck::check(db, kind == Kind::Journal ? SchemaCheck::Scope::JournalLayout : SchemaCheck::Scope::Code);
    const QString name = Seams::elided(found.name);
    switch (found.what) {
    case Finding::What::None:
        return QString();
    case Finding::What::Unreadable:
        return QStringLiteral("It cannot be read: %1").arg(found.error);
    case Finding::What::DefinedOtherwise:
        return QStringLiteral("Its %1 \"%2\" is not defined as Meridane defines it.")
            .arg(Seams::elided(found.type), name);
    case Finding::What::NotMade:
        break;
    }
    if (found.type == QLatin1String("trigger"))
        return QStringLiteral("It holds the trigger \"%1\", which Meridane does not make: a database may not run "
                              "code of its own.")
            .arg(name);
    return QStringLiteral("It holds the %1 \"%2\", which Meridane does not make.").arg(Seams::elided(found.type), name);
}

// The words for a source that its check refused.
QString copyRefused(const QString &source, const QString &why)
{
    return QStringLiteral("The database file \"%1\" cannot be copied. %2").arg(QuotedText::isolatedPath(source), why);
}

bool vacuumInto(const QString &source, const QString &target, QString *error, const OwnFileCheck &sourceCheck)
{
    // Read-write, so that a transaction a crash left unfinished in the
    // source is rolled back first (a read-only connection cannot read it).
    FileConnection from(source, SqlConnection::Mode::ReadWrite, sourceCheck);
    if (!from.refusal().isEmpty()) {
        *error = copyRefused(source, from.refusal());
        return false;
    }
    if (!from.isOpen()) {
        qCWarning(lcApp) << "Cannot open database file" << source << from.errorText();
        *error = QStringLiteral("The database file \"%1\" cannot be opened: %2")
                     .arg(QuotedText::isolatedPath(source), from.errorText());
        return false;
    }
    QSqlQuery q(from.db());
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(target);
    if (!q.exec()) {
        qCWarning(lcApp) << "Cannot copy database file" << source << q.lastError().text();
        *error = QStringLiteral("The copy of \"%1\" could not be written: %2")
                     .arg(QuotedText::isolatedPath(source), queryError(q));
        return false;
    }
    return true;
}

// An empty file with a unique name in `folder`, to be filled and renamed
// (made readable by its owner only, as every database file).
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

namespace {
// The file itself, not its name read as text: two names whose bytes differ
// only where they are not UTF-8 read alike, and a hard link is the same file
// under another name. Null where nothing can be told.
using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> fileId(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}

std::optional<FileId> fileId(const QFileDevice &open)
{
    struct stat status = {};
    if (open.handle() < 0 || ::fstat(open.handle(), &status) != 0)
        return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}
} // namespace

bool sameFile(const QString &a, const QString &b)
{
    const std::optional<FileId> first = fileId(a);
    return first && first == fileId(b);
}

bool sameFile(const QFileDevice &open, const QString &name)
{
    const std::optional<FileId> opened = fileId(open);
    return !opened || opened == fileId(name);
}

QString whyLinked(const QString &file)
{
    if (QFileInfo(file).isSymLink())
        return QStringLiteral("It is a symbolic link: a Writer's journal is used through its own file only, never "
                              "through a link.");
    // The folder by the very bytes the system is handed: a link there makes
    // every file of it another folder's.
    const QByteArray path = SystemPath::encoded(file);
    qsizetype cut = path.lastIndexOf('/');
    while (cut > 0 && path.at(cut - 1) == '/')
        --cut;
    struct stat status = {};
    if (cut > 0 && ::lstat(path.left(cut).constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return QStringLiteral("Its folder is a symbolic link: a Writer's journal is used through its own folder and "
                              "file only, never through a link.");
    return QString();
}

QString whyUnusable(const QString &file, Kind kind, const OwnFileCheck &check)
{
    // Looked at first: a refused file is not even looked into.
    if (check) {
        if (const QString why = check(file); !why.isEmpty())
            return why;
    }
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("The file does not exist.");
    if (!info.isFile())
        return QStringLiteral("It is not a file.");
    if (info.size() == 0)
        return kind == Kind::Master ? QStringLiteral("The file is empty.")
                                    : QStringLiteral("The file is empty: it is not a journal database.");
    FileConnection conn(file, SqlConnection::Mode::ReadWrite, check);
    if (!conn.refusal().isEmpty())
        return conn.refusal();
    if (!conn.isOpen())
        return QStringLiteral("It cannot be opened: %1").arg(conn.errorText());
    QSqlQuery q(conn.db());
    // Reading the schema also rolls back what a crash left unfinished.
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return QStringLiteral("It cannot be read: %1").arg(queryError(q));
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString().toLower();
    if (q.lastError().isValid())
        return QStringLiteral("It cannot be read: %1").arg(queryError(q));
    for (const QString &table : requiredTables(kind)) {
        if (!tables.contains(table))
            return (kind == Kind::Master ? QStringLiteral("It is not the master database: it has no table \"%1\".")
                                         : QStringLiteral("It is not a journal database: it has no table \"%1\"."))
                .arg(table);
    }
    q.finish();
    // Code of a file's own would run on the program's writes.
    return whyForeignSchema(conn.db(), kind);
}

bool isReadableDatabase(const QString &file)
{
    return whyUnusable(file).isEmpty();
}

bool copy(const QString &source, const QString &target, Overwrite overwrite, const KvDbInfo *info, QString *error,
          const OwnFileCheck &sourceCheck)
{
    QString why;
    const bool done = [&] {
        const QFileInfo targetInfo(target);
        if (sourceCheck) {
            why = sourceCheck(source);
            if (!why.isEmpty()) {
                why = copyRefused(source, why);
                return false;
            }
        }
        if (!QFileInfo::exists(source)) {
            why = QStringLiteral("The database file \"%1\" does not exist.").arg(QuotedText::isolatedPath(source));
            return false;
        }
        if (!targetInfo.absoluteDir().exists()) {
            why = QStringLiteral("The folder \"%1\" does not exist.")
                      .arg(QuotedText::isolatedPath(targetInfo.absolutePath()));
            return false;
        }
        if (sameFile(source, target)) {
            why = QStringLiteral("A database cannot be copied onto itself.");
            return false;
        }
        if (overwrite == Overwrite::Never && targetInfo.exists()) {
            why = QStringLiteral("The file \"%1\" exists already.").arg(QuotedText::isolatedPath(target));
            return false;
        }
        // The copy takes the name's place: a pipe or a device there would
        // be replaced by it.
        if (const QString refused = FileTarget::refusal(target); !refused.isEmpty()) {
            why = refused;
            return false;
        }
        const QString temp = newTemporaryFile(targetInfo.absolutePath());
        if (temp.isEmpty()) {
            why = QStringLiteral("No file can be written in the folder \"%1\".")
                      .arg(QuotedText::isolatedPath(targetInfo.absolutePath()));
            return false;
        }
        // A SIGTERM or SIGINT during the copy removes it too.
        const LeftoverFiles::Entry listed(SystemPath::encoded(temp), LeftoverFiles::Kind::File);
        bool ok = vacuumInto(source, temp, &why, sourceCheck);
        if (ok && info && !writeDbInfo(temp, *info)) {
            why = QStringLiteral("The copy's database information could not be written.");
            ok = false;
        }
        ok = ok && DataLocation::makePrivateFile(temp);
        // Looked at again: the copy took its time, and the name may hold
        // something else now.
        if (ok) {
            why = FileTarget::refusal(target);
            ok = why.isEmpty();
        }
        if (ok && !moveIntoPlace(temp, target, overwrite)) {
            why = QStringLiteral("The copy could not be given the name \"%1\".").arg(QuotedText::isolatedPath(target));
            ok = false;
        }
        if (!ok)
            QFile::remove(temp);
        return ok;
    }();
    if (!done && error)
        *error = why;
    return done;
}

bool writeDbInfo(const QString &file, const KvDbInfo &info, const OwnFileCheck &check)
{
    if (!QFileInfo::exists(file))
        return true;
    FileConnection conn(file, SqlConnection::Mode::ReadWrite, check);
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
    for (const QVariant &v :
         QVariantList{info.getName(), info.getDescription(), info.getPath(), info.getLastBackupDate(),
                      info.getLastBackupLocation(), info.getCreationDateTimeString(), info.isSystemUse() ? 1 : 0})
        q.addBindValue(v);
    if (!q.exec()) {
        qCWarning(lcApp) << "Cannot rewrite dbinfo in" << file << q.lastError().text();
        return false;
    }
    return true;
}

} // namespace JournalFile
