#pragma once
#include "storage/kvdbgetsql.h"
#include "storage/rckinds.h"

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
    // Field definitions. A create inserts the field under the next id of its
    // kind and writes the id into it: -1 for null, for a field of another
    // kind, or on failure (the field is then as it was); a number field
    // whose decimal bound is no number fails. A save rewrites a stored
    // field's row (not the weight of a date or text field, nor the range or
    // record kind of a number field).
    int createRcMetaDate(RcMetaDate *field);
    int createRcMetaNumber(RcMetaNumber *field);
    int createRcMetaReference(RcMetaReference *field);
    int createRcMetaString(RcMetaString *field);
    bool saveRcMetaDate(RcMetaDate *field);
    bool saveRcMetaNumber(RcMetaNumber *field);
    bool saveRcMetaReference(RcMetaReference *field);
    bool saveRcMetaString(RcMetaString *field);

    // Templates. The save inserts a new template (id 0 or below) or updates
    // a stored one, then walks the fields (number, date, text, reference):
    // stored fields of a stored template are rewritten, the others created
    // and linked. Returns the template's id, 0 for null, -1 on failure (the
    // template and its fields then keep their ids).
    int saveRcTemplate(RcTemplate *tmpl);
    // Stores a template read from a file, files it in the folder and, when
    // asked, stores its records; the number of records stored, -1 on failure.
    int importRcTemplate(RcTemplate *tmpl, RcTemplateFolder *folder, bool withRecords,
                         QList<RcTemplateInstance *> *records);
    int importIntoExistingRcTemplate(RcTemplate *tmpl, QList<RcTemplateInstance *> *records);
    // The template with its folder and bookmark links, fields, field links
    // and records.
    bool deleteRcTemplate(int id, RcDeletion *deleted = nullptr);
    // The field with its template links and the values records hold for it.
    bool deleteRcMetaComponent(RceComponentType kind, int id, RcDeletion *deleted = nullptr);
    // Only the link of the field to the template.
    bool deleteFieldFromTemplate(RceComponentType kind, int fieldId, int templateId);

    // Template folders
    // True only when a new link row was written: false when the template is
    // already in the folder.
    bool saveRcTemplateToFolder(RcTemplate *tmpl, RcTemplateFolder *folder);
    bool deleteRcTemplateFromFolder(RcTemplate *tmpl, RcTemplateFolder *folder);
    int createTemplateFolder(int parentId, const QString &name, const QString &description, const QString &image);
    bool renameTemplateFolder(int id, const QString &name);
    // The folder and every folder below it (found by query, each once), with
    // the templates filed in them; false for a folder that does not exist.
    bool deleteTemplateFolder(int id, RcDeletion *deleted = nullptr);

    // Records and values. The save inserts a new record (id 0 or below) with
    // a fresh value per field of its template (number, text, date,
    // reference), or with its own values matched to the template's fields
    // by label when imported (date, number, reference, text); or updates a
    // stored record and its values (number, date, text, reference), creating
    // the new ones. Returns the record's id, 0 for null, -1 on failure.
    int saveRcTemplateInstance(RcTemplateInstance *record, bool imported);
    // The record, its category links, values and value links; to-dos and
    // record references that named it then name none.
    bool deleteRcTemplateInstance(int id, RcDeletion *deleted = nullptr);
    // Value inserts: under the value's id when above 0, else the next id,
    // written into the value; -1 for null, another kind or failure.
    int createRcValueDate(RcValueDate *value);
    int createRcValueNumber(RcValueNumber *value);
    int createRcValueReference(RcValueReference *value);
    int createRcValueString(RcValueString *value);
    // A number whose text is no number of its field's kind is refused.
    bool saveRcValueDate(RcValueDate *value);
    bool saveRcValueNumber(RcValueNumber *value);
    bool saveRcValueReference(RcValueReference *value);
    bool saveRcValueString(RcValueString *value);
    // Gives the value the id of the template's last field of its kind whose
    // label equals the value's (exactly); false when none does.
    bool utilSetMetaId(RcValueDate *value, RcTemplate *tmpl);
    bool utilSetMetaId(RcValueNumber *value, RcTemplate *tmpl);
    bool utilSetMetaId(RcValueReference *value, RcTemplate *tmpl);
    bool utilSetMetaId(RcValueString *value, RcTemplate *tmpl);

    // Units and unit sets. A save inserts (id 0 or below, the new id written
    // into the object) or updates.
    bool saveRcMetaUnitGroup(RcMetaUnitGroup *group);
    bool saveRcMetaUnit(RcMetaUnit *unit);
    int createRcMetaUnit(RcMetaUnit *unit); // the new id, not written into the unit; -1 on failure
    bool renameMetaUnitGroup(int id, const QString &name);
    bool renameMetaUnit(int id, const QString &name);
    // Refuses a system set and one that does not exist; the set goes with
    // its units, and number fields and values that named them name none.
    bool deleteRcMetaUnitGroup(int id, RcDeletion *deleted = nullptr);
    bool deleteRcMetaUnit(int id);

private:
    template<class M>
    int createField(M *field);
    template<class M>
    bool saveField(M *field);
    template<class M>
    bool saveFieldsOf(RcTemplate *tmpl, bool isNew);
    template<class V>
    int createValue(V *value);
    template<class V>
    bool saveValue(V *value);
    template<class V>
    bool matchValue(V *value, RcTemplate *tmpl);
    template<class V>
    bool saveValuesOf(RcTemplateInstance *record, bool matchFields, RcTemplate *tmpl);
    template<class M>
    bool createFreshValues(RcTemplate *tmpl, int recordId);
    bool linkValue(int recordId, int valueId, RceComponentType kind);
    bool fileTemplateInFolder(int templateId, int folderId, bool *inserted);
    int storeImportedRecords(int templateId, QList<RcTemplateInstance *> *records);
    int insertUnit(RcMetaUnit *unit);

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
