/*
 * Takes a picture of the rows in a data home's SQLite databases, lets two pictures be compared for
 * rows that are gone, and runs SQLite's integrity check over the same files. A table of SQL
 * expressions drives the reading, and WalkFile opens each file and reports whether it was read,
 * held, gone or failed. Rows are addressed by full keys of the form file|table|key, and parents,
 * groups and owners are written the same way, so each can be looked up directly. A snapshot needs
 * the one before it, because a held file borrows its former rows and known owners outlive their
 * files.
 */
#include "walkdata.h"
#include "walkfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace WalkData {

namespace {

// A kept table and the expressions of what the walk reads of each row: its
// key, its name, its parents (a comma-separated list of "table|key" in the
// same file), its group and its uses (both may be "NULL").
struct Kept
{
    // The name is used both to ask whether the file has the table and as the last part of the key
    // under which its rows are stored.
    const char *table;
    const char *key;
    const char *name;
    // NULL or an empty string means no parents, and empty items between commas are dropped, so an
    // expression may leave stray commas.
    const char *parents;
    const char *group = "NULL";
    // A count of the places that use the row; "NULL" means that uses are not counted for this
    // table, which is read as -1 and so differs from a count of 0.
    const char *uses = "NULL";
};

// Parents through a link table: "<parentTable>|<id>" for each of its rows.
#define MERIDANE_LINKED(parentTable, link, parentColumn, childColumn, childTable, childKey)                            \
    "(SELECT group_concat('" parentTable "|' || l." parentColumn ", ',') FROM " link " l WHERE l." childColumn         \
    " = " childTable "." childKey ")"
// A folder's parent folder (parent_id, 0 for none) and the libraries that
// list it.
#define MERIDANE_FOLDER(kind)                                                                                          \
    "IFNULL(CASE WHEN parent_id > 0 THEN 'collection_" kind "|' || parent_id END, '') || ',' || "                      \
    "IFNULL(" MERIDANE_LINKED("library_" kind, "collection2" kind "library", "lib_id", "coll_id", "collection_" kind,  \
                              "coll_id") ", '')"
// A tree's parent (0 for none).
#define MERIDANE_TREE(table, parentColumn) "CASE WHEN " parentColumn " > 0 THEN '" table "|' || " parentColumn " END"

// The expressions go into the SELECT as they stand, so they must be constant SQL. A key must not
// contain '|', since find() splits at the last one: page 2 of journal 5 gets the key "5:2" with
// the parent "jnls|5". A link table named in an expression has to exist wherever the kept table
// does, or the query fails and with it the read of the whole file.
const Kept kJournalTables[] = {
    {"jnls", "jnl_id", "jnl_title", "NULL"},
    {"jnl2page", "jnl_id || ':' || page_order", "page_title", "'jnls|' || jnl_id", "'jnls|' || jnl_id"},
    {"cats", "cat_id", "cat_name", MERIDANE_TREE("cats", "cat_parent")},
    {"tag", "tag_id", "tag_content", "NULL", "NULL",
     "(SELECT COUNT(*) FROM jnl2tag l WHERE l.tag_id = tag.tag_id) + "
     "(SELECT COUNT(*) FROM todo2tag l WHERE l.tag_id = tag.tag_id)"},
    {"jnl_type", "type_id", "type_name", MERIDANE_TREE("jnl_type", "parent_id")},
    {"library_prompt", "lib_id", "lib_name", "NULL"},
    {"library_bookmark", "lib_id", "lib_name", "NULL"},
    {"library_contact", "lib_id", "lib_name", "NULL"},
    {"library_place", "lib_id", "lib_name", "NULL"},
    {"collection_prompt", "coll_id", "coll_name", MERIDANE_FOLDER("prompt")},
    {"collection_bookmark", "coll_id", "coll_name", MERIDANE_FOLDER("bookmark")},
    {"collection_contact", "coll_id", "coll_name", MERIDANE_FOLDER("contact")},
    {"collection_place", "coll_id", "coll_name", MERIDANE_FOLDER("place")},
    {"collection_rctemplate", "coll_id", "coll_name", MERIDANE_TREE("collection_rctemplate", "parent_id")},
    {"collection_todoproject", "coll_id", "coll_name", MERIDANE_TREE("collection_todoproject", "parent_id")},
    {"prompts", "prompt_id", "prompt",
     MERIDANE_LINKED("collection_prompt", "prompt2collection", "collection_id", "prompt_id", "prompts", "prompt_id")},
    {"bookmarks", "bookmark_id", "url_name",
     MERIDANE_LINKED("collection_bookmark", "bookmark2collection", "collection_id", "bookmark_id", "bookmarks",
                     "bookmark_id")},
    {"contacts", "contact_id",
     "IFNULL(first_name, '') || ' ' || IFNULL(middle_name, '') || ' ' || IFNULL(last_name, '')",
     MERIDANE_LINKED("collection_contact", "contact2collection", "collection_id", "contact_id", "contacts",
                     "contact_id")},
    {"places", "place_id", "place_name",
     MERIDANE_LINKED("collection_place", "place2collection", "collection_id", "place_id", "places", "place_id")},
    {"todos", "todo_id", "title", "NULL"},
    {"rctemplate", "tid", "mt_name",
     MERIDANE_LINKED("collection_rctemplate", "rc_template2group", "group_id", "tid", "rctemplate", "tid")},
    {"rctemplate_instance", "tiid", "notes", "'rctemplate|' || tid"},
};

const Kept kMasterTables[] = {{"user", "uid", "login_name", "NULL"}, {"metadb", "dbid", "name", "'user|' || uid"}};

#undef MERIDANE_LINKED
#undef MERIDANE_FOLDER
#undef MERIDANE_TREE

// The rows kept in the open database, every table as of one moment; for
// the master database also the journal files it lists, by file name.
QSqlError readRows(QSqlDatabase &db, const QString &file, Rows &rows, QHash<QString, QString> &listed)
{
    rows.clear();
    return WalkFile::inOneRead(db, [&](QSqlDatabase &open) -> QSqlError {
        QSqlQuery q(open);
        // Asked, not taken from QSqlDatabase::tables(), which answers an
        // empty list for a file that is not a database.
        QSet<QString> tables;
        // Only tables present in this file are queried below; one that is absent is skipped and
        // gets no entry in rows.
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            return q.lastError();
        while (q.next())
            tables.insert(q.value(0).toString());
        // next() returns false at the end and on an error alike, so only lastError() tells a
        // complete list from one cut short.
        if (q.lastError().isValid())
            return q.lastError();
        const bool master = WalkFile::isMaster(file);
        const Kept *begin = master ? std::begin(kMasterTables) : std::begin(kJournalTables);
        const Kept *end = master ? std::end(kMasterTables) : std::end(kJournalTables);
        const QString prefix = file + QLatin1Char('|');
        for (const Kept *kept = begin; kept != end; ++kept) {
            if (!tables.contains(QLatin1String(kept->table)))
                continue;
            // The table has no alias here because the linked subqueries name it to reach the outer
            // row, as in l.prompt_id = prompts.prompt_id. All values go in through one arg() call,
            // so a placeholder inside an expression would not be replaced in turn.
            if (!q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                            .arg(QLatin1String(kept->key), QLatin1String(kept->name), QLatin1String(kept->parents),
                                 QLatin1String(kept->group), QLatin1String(kept->uses), QLatin1String(kept->table))))
                return q.lastError();
            // The entry is made even when the table has no rows.
            QHash<QString, Row> &table = rows[prefix + QLatin1String(kept->table)];
            while (q.next()) {
                Row row;
                row.name = q.value(1).toString();
                // A folder with parent_id 0 in library 3 gives ",library_prompt|3": the empty part
                // is skipped and one parent remains, which gets the file in front.
                for (const QString &parent : q.value(2).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                    row.parents << prefix + parent;
                if (!q.isNull(3))
                    row.group = prefix + q.value(3).toString();
                row.uses = q.isNull(4) ? -1 : q.value(4).toInt();
                table.insert(q.value(0).toString(), row);
            }
            if (q.lastError().isValid())
                return q.lastError();
        }
        // Maps the file name of each listed path to the full key of its metadb row, which
        // snapshot() later takes as that file's owner.
        if (master && tables.contains(QStringLiteral("metadb"))) {
            if (!q.exec(QStringLiteral("SELECT dbid, path FROM metadb")))
                return q.lastError();
            while (q.next())
                listed.insert(QFileInfo(q.value(1).toString()).fileName(),
                              prefix + QStringLiteral("metadb|") + q.value(0).toString());
        }
        return q.lastError();
    });
}

} // namespace

QStringList databases(const QString &dataHome)
{
    return WalkFile::databases(dataHome);
}

// Works in two passes: first the rows of each file, then the owners, because a journal file may
// come before the master that lists it.
Snapshot snapshot(const QString &dataHome, const Snapshot &previous)
{
    Snapshot result;
    QHash<QString, QString> listed; // by file name
    for (const QString &file : WalkFile::databases(dataHome)) {
        // Filled apart from the result, so rows collected before a read failed never reach the
        // snapshot.
        Rows own;
        const WalkFile::Outcome outcome =
            WalkFile::read(file, [&](QSqlDatabase &db) { return readRows(db, file, own, listed); });
        switch (outcome.kind) {
        case WalkFile::Outcome::Read:
            result.rows.insert(own);
            break;
        case WalkFile::Outcome::Held: // as it was
            // Without its former rows, a file that is merely held would look to gone() as if all
            // of them had been deleted.
            carry(previous.rows, file, result.rows);
            // A held master cannot say which files it lists, so the former owners stand in, turned
            // back into file names as readRows() would give them.
            if (WalkFile::isMaster(file)) {
                for (auto owner = previous.owners.cbegin(); owner != previous.owners.cend(); ++owner)
                    listed.insert(QFileInfo(owner.key()).fileName(), owner.value());
            }
            break;
        case WalkFile::Outcome::Gone:
            break;
        case WalkFile::Outcome::Failed:
            // No rows are carried over here, so gone() would report the file's former rows; the
            // entry in unreadable tells this case apart from a real delete.
            result.unreadable.insert(file, outcome.why);
            break;
        }
    }
    for (const QString &file : WalkFile::databases(dataHome)) {
        const QString owner = listed.value(QFileInfo(file).fileName());
        if (!owner.isEmpty())
            result.owners.insert(file, owner);
    }
    // A file gone since keeps the owner it had: its delete is judged by it.
    for (auto owner = previous.owners.cbegin(); owner != previous.owners.cend(); ++owner) {
        // An owner found just now wins over the former one.
        if (!result.owners.contains(owner.key()))
            result.owners.insert(owner.key(), owner.value());
    }
    return result;
}

void carry(const Rows &from, const QString &file, Rows &to)
{
    // The closing '|' keeps a file from matching another whose path merely begins the same:
    // "/d/a.db|" does not match "/d/a.db2|cats".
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
        // A table missing from the later rows yields an empty hash, so all its former rows count
        // as gone.
        const QHash<QString, Row> now = after.value(table.key());
        for (auto row = table.value().constBegin(); row != table.value().constEnd(); ++row) {
            if (!now.contains(row.key()))
                keys << table.key() + QLatin1Char('|') + row.key();
        }
    }
    // Hash order is arbitrary; sorting gives the same list for the same rows.
    keys.sort();
    return keys;
}

// "/d/j.db|cats|7" is split into the table "/d/j.db|cats" and the key "7". The result is null when
// either is unknown, and otherwise points into rows, so use it only while rows lives and is
// unchanged.
const Row *find(const Rows &rows, const QString &fullKey)
{
    const qsizetype at = fullKey.lastIndexOf(QLatin1Char('|'));
    if (at < 0)
        return nullptr;
    const auto table = rows.constFind(fullKey.left(at));
    if (table == rows.constEnd())
        return nullptr;
    const auto row = table->constFind(fullKey.mid(at + 1));
    return row == table->constEnd() ? nullptr : &*row;
}

Integrity checkIntegrity(const QString &dataHome)
{
    Integrity result;
    const QDir folder(WalkFile::folder(dataHome));
    for (const QString &file : WalkFile::databases(dataHome)) {
        // Declared outside the callback so that the lines gathered before an error can still be
        // reported.
        QString said;
        WalkFile::Outcome outcome;
        // A writer's transaction holds the file for a moment: a few tries.
        for (int attempt = 0; attempt < 10; ++attempt) {
            outcome = WalkFile::read(file, [&](QSqlDatabase &db) {
                // Drops what an earlier try left behind.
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
            if (outcome.kind != WalkFile::Outcome::Held)
                break;
        }
        const QString name = folder.relativeFilePath(file);
        switch (outcome.kind) {
        case WalkFile::Outcome::Held:
            // Still held after the last try: listed apart and not counted as checked.
            result.held << name;
            break;
        case WalkFile::Outcome::Gone:
            break;
        case WalkFile::Outcome::Failed:
            ++result.checked;
            // With no lines gathered the message says that the check could not run; otherwise it
            // gives up to 2000 characters of them and why it stopped. The whole is cut at 4000,
            // not counting the file name.
            result.failures << name + QStringLiteral(": ")
                                   + (said.isEmpty()
                                          ? QStringLiteral("the check could not run: ") + outcome.why
                                          : said.left(2000) + QStringLiteral("; the check stopped: ") + outcome.why)
                                         .left(4000);
            break;
        case WalkFile::Outcome::Read:
            ++result.checked;
            // A sound database answers with the single row "ok"; anything else, even no row at
            // all, counts as a failure.
            if (said != QLatin1String("ok"))
                result.failures << name + QStringLiteral(": ") + said.left(2000);
            break;
        }
    }
    return result;
}

} // namespace WalkData
