#include "walkdata.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace WalkData {

namespace {

struct Kept
{
    const char *table;
    const char *key; // an expression of the row's key
};

const Kept kJournalTables[] = {
    {"jnls", "jnl_id"},
    {"jnl2page", "jnl_id || ':' || page_order"},
    {"cats", "cat_id"},
    {"tag", "tag_id"},
    {"jnl_type", "type_id"},
    {"library_prompt", "lib_id"},
    {"library_bookmark", "lib_id"},
    {"library_contact", "lib_id"},
    {"library_place", "lib_id"},
    {"collection_prompt", "coll_id"},
    {"collection_bookmark", "coll_id"},
    {"collection_contact", "coll_id"},
    {"collection_place", "coll_id"},
    {"collection_rctemplate", "coll_id"},
    {"collection_todoproject", "coll_id"},
    {"prompts", "prompt_id"},
    {"bookmarks", "bookmark_id"},
    {"contacts", "contact_id"},
    {"places", "place_id"},
    {"todos", "todo_id"},
    {"rctemplate", "tid"},
    {"rctemplate_instance", "tiid"},
};

const Kept kMasterTables[] = {{"user", "uid"}, {"metadb", "dbid"}};

// SQLite's primary result codes that the reads tell apart.
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kReadOnly = 8; // a journal to roll back, which a read-only connection cannot

bool isMaster(const QString &file)
{
    return QFileInfo(file).fileName() == QLatin1String("master.jdb");
}

QString dbFolder(const QString &dataHome)
{
    return dataHome + QStringLiteral("/Meridane/db");
}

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

// Reads the open database; an invalid error when it read all it meant to.
using Reader = std::function<QSqlError(QSqlDatabase &)>;

struct Outcome
{
    enum Kind { Read, Held, Gone, Failed };
    Kind kind = Read;
    QString why; // Failed: SQLite's reason
};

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

Outcome withFile(const QString &file, const Reader &read)
{
    QSqlError error = onConnection(file, true, read);
    if (error.isValid() && primaryCode(error) == kReadOnly)
        error = onRolledBackCopy(file, read);
    if (!error.isValid())
        return {Outcome::Read, QString()};
    const int code = primaryCode(error);
    if (code == kBusy || code == kLocked)
        return {Outcome::Held, QString()};
    if (!QFileInfo::exists(file))
        return {Outcome::Gone, QString()};
    return {Outcome::Failed, reason(error)};
}

// The keys of the rows kept in the open database, in one read transaction:
// every table as of one moment.
QSqlError readRows(QSqlDatabase &db, const QString &file, Rows &rows)
{
    rows.clear();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN")))
        return q.lastError();
    const auto read = [&]() -> QSqlError {
        // Asked, not taken from QSqlDatabase::tables(), which answers an
        // empty list for a file that is not a database.
        QSet<QString> tables;
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            return q.lastError();
        while (q.next())
            tables.insert(q.value(0).toString());
        if (q.lastError().isValid())
            return q.lastError();
        const bool master = isMaster(file);
        const Kept *begin = master ? std::begin(kMasterTables) : std::begin(kJournalTables);
        const Kept *end = master ? std::end(kMasterTables) : std::end(kJournalTables);
        for (const Kept *kept = begin; kept != end; ++kept) {
            if (!tables.contains(QLatin1String(kept->table)))
                continue;
            if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(kept->key), QLatin1String(kept->table))))
                return q.lastError();
            QSet<QString> &ids = rows[file + QLatin1Char('|') + QLatin1String(kept->table)];
            while (q.next())
                ids.insert(q.value(0).toString());
            if (q.lastError().isValid())
                return q.lastError();
        }
        return QSqlError();
    };
    const QSqlError error = read();
    q.finish();
    q.exec(QStringLiteral("COMMIT"));
    return error;
}

} // namespace

QStringList databases(const QString &dataHome)
{
    QStringList files;
    QDirIterator found(dbFolder(dataHome), {QStringLiteral("*.jdb")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << found.next();
    files.sort();
    return files;
}

Snapshot snapshot(const QString &dataHome, const Rows &previous)
{
    Snapshot result;
    for (const QString &file : databases(dataHome)) {
        Rows own;
        const Outcome outcome = withFile(file, [&](QSqlDatabase &db) { return readRows(db, file, own); });
        switch (outcome.kind) {
        case Outcome::Read:
            result.rows.insert(own);
            break;
        case Outcome::Held: // as it was
            carry(previous, file, result.rows);
            break;
        case Outcome::Gone:
            break;
        case Outcome::Failed:
            result.unreadable.insert(file, outcome.why);
            break;
        }
    }
    return result;
}

void carry(const Rows &from, const QString &file, Rows &to)
{
    const QString prefix = file + QLatin1Char('|');
    for (auto kept = from.constBegin(); kept != from.constEnd(); ++kept) {
        if (kept.key().startsWith(prefix))
            to.insert(kept.key(), kept.value());
    }
}

QStringList gone(const Rows &before, const Rows &after)
{
    QStringList keys;
    for (auto table = before.constBegin(); table != before.constEnd(); ++table) {
        const QSet<QString> now = after.value(table.key());
        for (const QString &id : table.value()) {
            if (!now.contains(id))
                keys << table.key() + QLatin1Char('|') + id;
        }
    }
    keys.sort();
    return keys;
}

Integrity checkIntegrity(const QString &dataHome)
{
    Integrity result;
    const QDir folder(dbFolder(dataHome));
    for (const QString &file : databases(dataHome)) {
        QString said;
        Outcome outcome;
        // A writer's transaction holds the file for a moment: a few tries.
        for (int attempt = 0; attempt < 10; ++attempt) {
            outcome = withFile(file, [&](QSqlDatabase &db) {
                said.clear();
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
                    return q.lastError();
                QStringList lines;
                while (q.next())
                    lines << q.value(0).toString();
                said = lines.join(QStringLiteral("; "));
                return q.lastError(); // what it said before it stopped stays
            });
            if (outcome.kind != Outcome::Held)
                break;
        }
        const QString name = folder.relativeFilePath(file);
        switch (outcome.kind) {
        case Outcome::Held:
            result.held << name;
            break;
        case Outcome::Gone:
            break;
        case Outcome::Failed:
            ++result.checked;
            result.failures << name + QStringLiteral(": ")
                                   + (said.isEmpty()
                                          ? QStringLiteral("the check could not run: ") + outcome.why
                                          : said.left(2000) + QStringLiteral("; the check stopped: ") + outcome.why)
                                         .left(4000);
            break;
        case Outcome::Read:
            ++result.checked;
            if (said != QLatin1String("ok"))
                result.failures << name + QStringLiteral(": ") + said.left(2000);
            break;
        }
    }
    return result;
}

} // namespace WalkData
