#pragma once
#include "model/kvforward.h"
#include "storage/kvdbgetsql.h"
#include "storage/rckinds.h"

#include <QList>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <QString>

struct LibraryDeletion;
struct LibraryTables;
template<class M>
class RcLabelTie;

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
    // an id are created through the cache in the start-up bookmark library
    // (`createdBookmarks` receives each one with its new id). A stored entry
    // whose row is gone is not written: false, with `rowMissing` set.
    bool saveJournalToDB(KvJournal *entry, QHash<KvBookmark *, int> *createdBookmarks = nullptr,
                         bool *rowMissing = nullptr);
    // Inserts the tag under the next id; writes the id and the starting
    // counts into it. -1 on failure (the tag is then unchanged).
    int createTag(KvTag *tag, TagType type);
    // The entry's rows in jnls, jnl2cat, jnl2tag, jnl2summary, jnl2prompt,
    // jnl2page and jnl2bookmark; record references to it name none.
    bool deleteJournalEntry(int id);
    // Journal entries from exchange files are stored one by one through
    // saveJournalToDB; this returns 0 and changes nothing.
    int importXMLJournalFile(const QString &fileName);
    int createJournalType(const QString &name, const QString &description, const QString &icon, int parentId);
    bool renameJournalType(int id, const QString &name);
    bool deleteJournalType(int id); // the type's row only
    // Files every entry filed under one type or subtype under another, in one
    // statement.
    bool moveJournalsToSubtype(int fromTypeId, int toSubtypeId);
    // How many entries are filed under the type or subtype itself; -1 when
    // they could not be counted.
    int countJournalsOfType(int id);
    int createCategory(int parentId, const QString &name, const QString &description, const QString &image);
    bool renameCategory(int id, const QString &name);
    // The category, every category below it (found by query, depth first)
    // and their link rows; `deleted` receives the ids removed.
    bool deleteCategory(int id, QList<int> *deleted = nullptr);
    bool saveTag(KvTag *tag);
    // A tag goes with its entry and to-do links.
    bool deleteTag(int id, bool unused);
    // The same for many tags, through one prepared statement each.
    bool saveTags(const QList<KvTag *> &tags);
    bool deleteTags(const QList<int> &ids);
    bool utilSwitchJournalPage(int fromOrder, int toOrder, int journalId);

    // ---- Prompt, bookmark, contact and place libraries ----
    // Libraries: one with an id below 0 is inserted under the next id, which
    // is written into it and returned; another is updated and 0 returned;
    // -1 for none or on failure.
    int savePromptLibrary(KvLibraryPrompt *library);
    int saveBookmarkLibrary(KvLibraryBookmark *library);
    int saveContactLibrary(KvLibraryContact *library);
    int savePlaceLibrary(KvLibraryPlace *library);

    // Collections: the new id (-1 on failure). A collection with a parent id
    // below 1 is a top-level one: parent_id 0 and a link to its library.
    int createBookmarkCollection(const QString &name, const QString &description, int parentId, int libraryId);
    int createContactCollection(const QString &name, const QString &description, int parentId, int libraryId);
    int createPlaceCollection(const QString &name, const QString &description, int parentId, int libraryId);
    // 0 without a library.
    int createPromptCollection(const QString &name, const QString &description, const QString &preLabel,
                               const QString &postLabel1, const QString &postLabel2, KvLibraryPrompt *library);
    // -1 for a parent id below 1: a subcollection needs its parent.
    int createPromptSubcollection(const QString &name, const QString &description, const QString &preLabel,
                                  const QString &postLabel1, const QString &postLabel2, int parentId);
    // A stored collection (id 0 or more) is updated (name, description,
    // labels, parent id) and 0 returned; a new one is stored as a top-level
    // collection of the library and its new id written into it and returned;
    // -1 for none, for a new one without a library, or on failure.
    int savePromptCollection(KvCollectionPrompt *collection, KvLibraryPrompt *library);
    bool saveBookmarkCollection(KvCollectionBookmark *collection); // name and description
    bool renamePromptCollection(int id, const QString &name);
    bool renameBookmarkCollection(int id, const QString &name, const QString &description);
    bool renameContactCollection(int id, const QString &name, const QString &description);
    bool renamePlaceCollection(int id, const QString &name, const QString &description);

    // Items, each filed in the collection it is created in: the new id, -1
    // on failure (or for a collection id below 0, a null contact or place).
    int createPrompt(const QString &text, const QString &qualifierPre, const QString &qualifierPost1,
                     const QString &qualifierPost2, bool favorite, int collectionId);
    int createBookmark(const QString &name, const QString &description, const QString &url, bool favorite,
                       int collectionId);
    // The contact with its three names, the place with its name; the new id is written into it.
    int createContactMinimal(KvContact *contact, int collectionId);
    int createPlaceMinimal(KvPlace *place, int collectionId);
    // The top-level collection named exactly "Default" of the bookmark
    // library (the newest of that name); 0 when there is none, -1 on failure.
    int findDefaultBookmarkCollection(int libraryId);

    // Saves of items. Link lists are loaded before their rows are rewritten,
    // so a list never shown keeps its stored links.
    bool savePrompt(KvPrompt *prompt); // text, qualifiers, favourite flag
    bool savePromptCategories(int promptId, const QList<KvCategory *> *categories);
    bool savePromptBookmarks(int promptId, const QList<KvBookmark *> *bookmarks);
    bool saveBookmark(KvBookmark *bookmark); // with its categories
    bool saveBookmarkCategories(int bookmarkId, const QList<KvCategory *> *categories);
    // The bookmark links of a journal entry (owner kind 1); false for other kinds.
    bool saveBookmarksForOwner(int ownerId, MainItemType kind, const QList<KvBookmark *> *bookmarks);
    // The row, the addresses, e-mails, phones, bookmark and category links.
    bool saveContact(KvContact *contact);
    bool savePlace(KvPlace *place);
    // Inserts an address that has a text (its new id is written into it),
    // updates a stored one; returns its id, -1 on failure.
    int saveAddress(KvAddress *address);
    // One phone or e-mail slot of an owner: a new value is inserted, a changed
    // one updated, an emptied one deleted. True when a statement ran and
    // succeeded; false when none was needed or it failed.
    bool savePhone(const QString &source, int ownerId, const QString &type, const QString &value);
    bool saveEmail(const QString &source, int ownerId, const QString &type, const QString &value);

    // Imports: the whole tree, depth first, each row under the next id of its
    // table; the new ids are written into every object. The new library id,
    // -1 (with nothing stored and the ids as they were) on failure.
    int importPromptLibrary(KvLibraryPrompt *library);
    bool importPromptCollection(KvCollectionPrompt *collection, int parentId, KvLibraryPrompt *library);
    int importBookmarkLibrary(KvLibraryBookmark *library);
    bool importBookmarkCollection(KvCollectionBookmark *collection, int parentId, int libraryId);

    // Deletes with their complete cascades: an item with every row that
    // names it (links, addresses, phones, e-mails; record references to a
    // bookmark name none); a collection with every collection below it
    // (found by query, cycles guarded) and their items; a library with all
    // its collections and the start-up value that names it. `deleted`
    // receives what went.
    bool deletePrompt(int id);
    bool deleteBookmark(int id);
    bool deleteContact(int id);
    bool deletePlace(int id);
    bool deletePromptSubcollection(KvCollectionPrompt *collection, LibraryDeletion *deleted = nullptr);
    bool deletePromptCollection(KvCollectionPrompt *collection, LibraryDeletion *deleted = nullptr);
    bool deleteBookmarkCollection(KvCollectionBookmark *collection, LibraryDeletion *deleted = nullptr);
    bool deleteContactCollection(KvCollectionContact *collection, LibraryDeletion *deleted = nullptr);
    bool deletePlaceCollection(KvCollectionPlace *collection, LibraryDeletion *deleted = nullptr);
    bool deletePromptLibrary(KvLibraryPrompt *library, LibraryDeletion *deleted = nullptr);
    bool deleteBookmarkLibrary(int id, LibraryDeletion *deleted = nullptr);
    bool deleteContactLibrary(int id, LibraryDeletion *deleted = nullptr);
    bool deletePlaceLibrary(int id, LibraryDeletion *deleted = nullptr);

private:
    // The shape the four kinds share, driven by their tables.
    static int insertLibraryRow(const LibraryTables &tables, const KvLibrary *library);
    static int saveLibraryRow(const LibraryTables &tables, KvLibrary *library);
    static int createCollectionRow(const LibraryTables &tables, int parentId, int libraryId, const QStringList &columns,
                                   const QVariantList &values);
    static bool renameCollectionRow(const LibraryTables &tables, int id, const QString &name,
                                    const QString *description);
    static int createItemRow(const LibraryTables &tables, int collectionId, const QStringList &columns,
                             const QVariantList &values);
    // `withReferences` false leaves the record references to the item to the caller.
    static bool deleteItemRows(const LibraryTables &tables, int id, bool withReferences = true);
    static bool deleteCollectionTree(const LibraryTables &tables, int id, LibraryDeletion *deleted);
    static bool deleteLibraryRows(const LibraryTables &tables, int id, LibraryDeletion *deleted);
    static bool rewriteLinks(const QString &table, const QString &ownerColumn, int ownerId, const QString &itemColumn,
                             const QList<int> &itemIds);
    static bool saveSlot(const char *table, const QString &source, int ownerId, const QString &type,
                         const QString &value, bool *ran);
    static bool storeAddress(KvAddress *address);
    // The phone and e-mail slots and the bookmark and category links of a
    // contact or place.
    static bool saveSlotsAndLinks(const LibraryTables &tables, int id, const QString phones[3], const QString emails[3],
                                  const QList<int> &bookmarks, const QList<int> &categories);
    // Both addresses of a contact, kept so that ascending ids give their slots.
    static bool saveContactAddresses(KvContact *contact);

public:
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
    // by label when imported (date, number, reference, text; the n-th value
    // with a label to the n-th field of its kind with it); or updates a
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
    // Gives the value the id of the template's first field of its kind whose
    // label equals the value's (exactly), as for the first value of a record
    // with that label; false when none does.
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
    bool matchValue(V *value, RcLabelTie<typename V::FieldClass> &tie);
    template<class V>
    bool matchLoneValue(V *value, RcTemplate *tmpl);
    template<class V>
    bool saveValuesOf(RcTemplateInstance *record, bool matchFields, RcTemplate *tmpl);
    template<class M>
    bool createFreshValues(RcTemplate *tmpl, int recordId);
    bool linkValue(int recordId, int valueId, RceComponentType kind);
    bool fileTemplateInFolder(int templateId, int folderId, bool *inserted);
    int storeImportedRecords(int templateId, QList<RcTemplateInstance *> *records);
    int insertUnit(RcMetaUnit *unit);

protected:
    // A key never handed out before in this run (FreshIds); -1 when the
    // look-up fails.
    static int nextId(const QString &table, const QString &keyColumn);
    // Runs the statements in one transaction, each with the table's next key
    // bound before its own values; returns that key, or -1 when any fails.
    static int insertWithNextId(const QString &table, const QString &keyColumn,
                                const QList<QPair<QString, QVariantList>> &statements);
    // Runs each statement of the null-terminated list with the id bound, in
    // one transaction; false when any fails.
    static bool execForId(const char *const *statements, int id);
    // The reference values of records that name the item `id` of this kind
    // name none ("-1") afterwards, as the item's id may be given again; a
    // field whose stored kind is none of the three counts as an entry
    // reference, as it is read.
    static bool clearReferences(RceReferenceType kind, int id);
    // The same for the ids the statement part `ids` selects as texts, its
    // values bound from `values`.
    static bool clearReferencesIn(RceReferenceType kind, const QString &ids, const QVariantList &values);

private:
    bool replaceStartupRow(const QString &key, const QVariant &value);
};
