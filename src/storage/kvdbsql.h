#pragma once
#include "storage/kvdbgetsql.h"

#include <QList>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <QString>

class KvAddress;
class KvBookmark;
class KvCategory;
class KvCollectionBookmark;
class KvCollectionContact;
class KvCollectionPlace;
class KvCollectionPrompt;
class KvContact;
class KvJournal;
class KvLibrary;
class KvPlace;
class KvTag;
struct LibraryDeletion;
struct LibraryTables;
enum MainItemType : int;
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
    // an id are created through the cache in the start-up bookmark library
    // (`createdBookmarks` receives each one with its new id).
    bool saveJournalToDB(KvJournal *entry, QHash<KvBookmark *, int> *createdBookmarks = nullptr);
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
    // names it (links, addresses, phones, e-mails); a collection with every
    // collection below it (found by query, cycles guarded) and their items;
    // a library with all its collections. `deleted` receives what went.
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
    static int createCollectionRow(const LibraryTables &tables, int parentId, int libraryId,
                                   const QStringList &columns, const QVariantList &values);
    static bool renameCollectionRow(const LibraryTables &tables, int id, const QString &name,
                                    const QString *description);
    static int createItemRow(const LibraryTables &tables, int collectionId, const QStringList &columns,
                             const QVariantList &values);
    static bool deleteItemRows(const LibraryTables &tables, int id);
    static bool deleteCollectionTree(const LibraryTables &tables, int id, LibraryDeletion *deleted);
    static bool deleteLibraryRows(const LibraryTables &tables, int id, LibraryDeletion *deleted);
    static bool rewriteLinks(const QString &table, const QString &ownerColumn, int ownerId,
                             const QString &itemColumn, const QList<int> &itemIds);
    static bool saveSlot(const char *table, const QString &source, int ownerId, const QString &type,
                         const QString &value, bool *ran);
    static bool storeAddress(KvAddress *address);
    // The phone and e-mail slots and the bookmark and category links of a
    // contact or place.
    static bool saveSlotsAndLinks(const LibraryTables &tables, int id, const QString phones[3],
                                  const QString emails[3], const QList<int> &bookmarks, const QList<int> &categories);
    // Both addresses of a contact, kept so that ascending ids give their slots.
    static bool saveContactAddresses(KvContact *contact);

public:

    // ---- To-dos, projects and schedules ----

    // ---- Record templates, records, units and food ----

protected:
    // Largest key of the table plus 1; -1 when the look-up fails.
    static int nextId(const QString &table, const QString &keyColumn);
    // Runs the statements in one transaction, each with the table's next key
    // bound before its own values; returns that key, or -1 when any fails.
    static int insertWithNextId(const QString &table, const QString &keyColumn,
                                const QList<QPair<QString, QVariantList>> &statements);

private:
    bool replaceStartupRow(const QString &key, const QVariant &value);
};
