#include "walkdata.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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

bool isMaster(const QString &file)
{
    return QFileInfo(file).fileName() == QLatin1String("master.jdb");
}

// Runs `read` on a read-only connection to the file, closed again at once;
// false when the file could not be opened.
bool withFile(const QString &file, const std::function<bool(QSqlDatabase &)> &read)
{
    static int serial = 0;
    const QString name = QStringLiteral("walk-read-%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QUrl uri = QUrl::fromLocalFile(file);
        uri.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        // A moment's wait for a writer's transaction, never long.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=300"));
        if (db.open())
            ok = read(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QStringList databases(const QString &dataHome)
{
    QStringList files;
    QDirIterator found(dataHome + QStringLiteral("/Meridane/db"), {QStringLiteral("*.jdb")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext())
        files << found.next();
    files.sort();
    return files;
}

Snapshot snapshot(const QString &dataHome, const Snapshot &previous)
{
    Snapshot keys;
    for (const QString &file : databases(dataHome)) {
        Snapshot own;
        const bool read = withFile(file, [&](QSqlDatabase &db) {
            const QStringList tables = db.tables();
            const bool master = isMaster(file);
            const Kept *begin = master ? std::begin(kMasterTables) : std::begin(kJournalTables);
            const Kept *end = master ? std::end(kMasterTables) : std::end(kJournalTables);
            QSqlQuery q(db);
            // One read transaction: every table as of one moment.
            if (!q.exec(QStringLiteral("BEGIN")))
                return false;
            bool ok = true;
            for (const Kept *kept = begin; ok && kept != end; ++kept) {
                if (!tables.contains(QLatin1String(kept->table)))
                    continue;
                ok = q.exec(
                    QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(kept->key), QLatin1String(kept->table)));
                QSet<QString> &ids = own[file + QLatin1Char('|') + QLatin1String(kept->table)];
                while (ok && q.next())
                    ids.insert(q.value(0).toString());
                ok = ok && !q.lastError().isValid();
            }
            q.finish();
            q.exec(QStringLiteral("COMMIT"));
            return ok;
        });
        if (read) {
            keys.insert(own);
            continue;
        }
        // Held at the moment: as it was.
        for (auto kept = previous.constBegin(); kept != previous.constEnd(); ++kept) {
            if (kept.key().startsWith(file + QLatin1Char('|')))
                keys.insert(kept.key(), kept.value());
        }
    }
    return keys;
}

QStringList gone(const Snapshot &before, const Snapshot &after)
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
    for (const QString &file : databases(dataHome)) {
        QString said;
        bool read = false;
        // A writer's transaction holds the file for a moment: a few tries.
        for (int attempt = 0; attempt < 10 && !read; ++attempt) {
            read = withFile(file, [&](QSqlDatabase &db) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
                    return false;
                QStringList lines;
                while (q.next())
                    lines << q.value(0).toString();
                said = lines.join(QStringLiteral("; "));
                return true;
            });
        }
        if (!read) {
            result.unread << file;
            continue;
        }
        ++result.checked;
        if (said != QLatin1String("ok"))
            result.failures << QFileInfo(file).fileName() + QStringLiteral(": ") + said.left(2000);
    }
    return result;
}

} // namespace WalkData
