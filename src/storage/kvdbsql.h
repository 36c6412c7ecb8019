#pragma once
#include "storage/kvdbgetsql.h"

#include <QList>
#include <QPair>
#include <QVariantList>
#include <QString>

class KvJournal;
class KvSchedule;
class KvTag;
class KvTodo;
enum TagType : int;

// Writes the journal database: inserts (ids by the largest-plus-one rule),
// updates, link-table rewrites and delete cascades. Every value is bound.
// Every public operation is one transaction (a savepoint inside another) and
// reports failure, with nothing changed, when any statement fails; a create
// that fails returns -1.
class KvDbSql : public KvDbGetSql
{
public:
    KvDbSql() = default;

    // ---- Start-up values ----
    bool saveStartupValue(const QString &key, const QString &value);
    bool saveStartupPromptLibrary(int id);
    bool saveStartupPlaceLibrary(int id);
    bool saveStartupContactLibrary(int id);
    bool saveStartupBookmarkLibrary(int id);

    // ---- Journal entries, journal types, categories and tags ----
    // Inserts a new entry (id 0 or less: the next id is written into it) or
    // updates a stored one, then replaces its pages and its category,
    // bookmark, tag and prompt rows. New tags are created; bookmarks without
    // an id are created through the cache in the start-up bookmark library.
    bool saveJournalToDB(KvJournal *entry);
    // Inserts the tag under the next id; writes the id and the starting
    // counts into it. -1 on failure (the tag is then unchanged).
    int createTag(KvTag *tag, TagType type);
    // The entry's rows in jnls, jnl2cat, jnl2tag, jnl2summary, jnl2prompt,
    // jnl2page and jnl2bookmark.
    bool deleteJournalEntry(int id);
    // Journal entries from exchange files are stored one by one through
    // saveJournalToDB; this returns 0 and changes nothing.
    int importXMLJournalFile(const QString &fileName);
    int createJournalType(const QString &name, const QString &description, const QString &icon, int parentId);
    bool renameJournalType(int id, const QString &name);
    bool deleteJournalType(int id); // the type's row only
    // Files every entry of one subtype under another, in one statement.
    bool moveJournalsToSubtype(int fromSubtypeId, int toSubtypeId);
    int createCategory(int parentId, const QString &name, const QString &description, const QString &image);
    bool renameCategory(int id, const QString &name);
    // The category, every category below it (found by query, depth first)
    // and their link rows; `deleted` receives the ids removed.
    bool deleteCategory(int id, QList<int> *deleted = nullptr);
    bool saveTag(KvTag *tag);
    bool deleteTag(int id, bool unused);
    // The same for many tags, through one prepared statement each.
    bool saveTags(const QList<KvTag *> &tags);
    bool deleteTags(const QList<int> &ids);
    bool utilSwitchJournalPage(int fromOrder, int toOrder, int journalId);

    // ---- Prompt, bookmark, contact and place libraries ----
    // Inserts a bookmark under the next id, filed in the collection; -1 on failure.
    int createBookmark(const QString &name, const QString &description, const QString &url, bool favorite,
                       int collectionId);
    // The library's collection named "Default" (the newest one), made when
    // the library has none; -1 on failure.
    int defaultBookmarkCollectionId(int libraryId);

    // ---- To-dos, projects and schedules ----
    // Inserts a new to-do under the next id and writes the id into it (the
    // schedule is not stored here); false, the to-do unchanged, on failure.
    bool createTodo(KvTodo *todo);
    // Updates a stored to-do's row (storing its schedule first when that has
    // no id yet) and rewrites its schedule link; false for no row.
    bool saveTodo(KvTodo *todo);
    // The to-do's row and every link row that names it; its schedule stays.
    bool deleteTodo(int id);
    // Rewrite the to-do's tag or category links from its list (loaded first,
    // so a list never shown keeps its links).
    bool saveTodoTags(KvTodo *todo);
    bool saveTodoCategories(KvTodo *todo);
    // A schedule with an id above 0 is updated, any other inserted under the
    // next id, which is written into it. Returns the id; 0 for no schedule,
    // -1 on failure (the schedule's id then unchanged).
    int saveSchedule(KvSchedule *schedule);
    bool createScheduleInDb(KvSchedule *schedule); // stores nothing
    int createTodoProject(int parentId, const QString &name, const QString &description, const QString &image);
    bool renameTodoProject(int id, const QString &name, const QString &description);
    // The project and every project below it (found by query, depth first),
    // with their link rows; their to-dos are left without a project.
    // `deleted` receives the ids removed.
    bool deleteTodoProject(int id, QList<int> *deleted = nullptr);

    // ---- Record templates, records, units and food ----

protected:
    // Largest key of the table plus 1; -1 when the look-up fails.
    static int nextId(const QString &table, const QString &keyColumn);
    // Runs the statements in one transaction, each with the table's next key
    // bound before its own values; returns that key, or -1 when any fails.
    static int insertWithNextId(const QString &table, const QString &keyColumn,
                                const QList<QPair<QString, QVariantList>> &statements);
    // Runs each statement of the null-terminated list with the id bound, in
    // one transaction; false when any fails.
    static bool execForId(const char *const *statements, int id);
    // A tree node and every node below it, children before their parent,
    // children found by `childrenSql` (the parent id bound); a node met twice
    // (a cycle in damaged data) is taken once. False when a read fails.
    static bool collectSubtree(const QString &childrenSql, int rootId, QList<int> &order);

private:
    bool replaceStartupRow(const QString &key, const QVariant &value);
};
