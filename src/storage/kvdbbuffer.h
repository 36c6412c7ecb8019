#pragma once
#include "model/kvforward.h"
#include "storage/entitykeeper.h"
#include "storage/kindstore.h"
#include "storage/kvdbfillsql.h"
#include "storage/kvdbgetsql.h"
#include "storage/kvdbsql.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BrowserTags;
class ControllerJournals;
class ControllerTodos;
class JournalListModel;
class QLabel;
class QProgressBar;
class ControllerInstances;
class ListBookmarks;
class ListCategories;
class ListRcTemplates;
class ListTags;
class ListUnitSets;
class ListUnits;
class RecordListModel;
class TreeFoldersTemplates;
class TreeRcTemplate;
class ViewInstances;
class QComboBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class CacheTransaction;
struct RcDeletion;
struct RcStores;

// One category read from a category file: its name and description, and the
// position, in the same list, of the category it is nested in (-1 at the top
// level). A category comes after the one it is nested in.
struct ImportedCategory
{
    int parent = -1;
    QString name;
    QString description;
};

// The one data cache (global gpBuf): every window, dialog and wizard reads
// and writes the open journal database through it. It loads each kind on
// first use, keeps the entities in maps keyed by id, writes through the
// writer and then brings its maps into line. An entity handed out is not
// freed while a window may still hold it: a deleted one, or one whose row a
// whole re-read found changed, leaves the maps and every cached list and is
// kept by the EntityKeeper until the next database switch, which closes every
// window that could hold one (freeRetiredEntities). A whole re-read keeps the
// cached entity of every row it finds unchanged, so re-reading does not make
// memory grow.
//
// Adding a kind: declare a KindStore<T> member in the family's section and
// construct it with m_keeper (kvdbbuffer.cpp); in the family's setUp function
// give it its readers (readAll, readOne) and one holdsListsOf line per list
// that an entity keeps of another kind; write each lookup as one line on the
// store (find, findLoaded, findLoadedThenRead, findBy).
class KvDbBuffer : public QObject
{
    Q_OBJECT
public:
    explicit KvDbBuffer(QObject *parent = nullptr);
    ~KvDbBuffer() override;

    // ---- Cache frame ----
    // The switch to another journal database: every map empties and every
    // kind is read again on first use. What the maps held is kept (retired,
    // wasDeleted) until freeRetiredEntities.
    void utilResetRetrievedFlags();
    // The end of a database switch: frees every entity that has left the
    // cache (the database left's, and those deleted or read again before)
    // and returns how many went. Only once no window of the database left
    // is open and those that stay hold none of its objects; nothing is freed
    // while a write runs.
    int freeRetiredEntities() { return m_keeper.freeRetired(); }
    int getRetiredCount() const { return m_keeper.retiredCount(); }
    // Whether the entity has left the cache (deleted, read again or replaced).
    bool isRetired(const void *entity) const { return m_keeper.isRetired(entity); }
    // Whether it left with nothing in its place: deleted since it was read
    // (in this window or another), or dropped by a database switch. A save
    // of it is refused and stores nothing; this tells that refusal apart
    // from a failed write.
    bool wasDeleted(const void *entity) const { return m_keeper.wasDropped(entity); }
    // Why the last failed operation failed: the journal database's error
    // text of its last failed statement ("database is locked", "database or
    // disk is full", "attempt to write a readonly database"), or what else
    // refused it; for the informative text of a failure message.
    QString lastError() const;

    // ---- Journal start-up values ----
    QString getStartupValue(const QString &key);
    bool saveStartupValue(const QString &key, const QString &value);
    KvLibraryPrompt *getStartupPromptLibrary();
    KvLibraryPlace *getStartupPlaceLibrary();
    KvLibraryContact *getStartupContactLibrary();
    KvLibraryBookmark *getStartupBookmarkLibrary(); // rereads the start-up values at every call
    // A value saved is the one the start-up getters read next (an id below
    // 1 is not saved).
    bool saveStartupPromptLibrary(int id);
    bool saveStartupPlaceLibrary(int id);
    bool saveStartupContactLibrary(int id);
    bool saveStartupBookmarkLibrary(int id);
    // Whether the big-day box is shown; a missing value leaves its argument as
    // it was, a stored date that is no "yyyy-MM-dd" gives an invalid date.
    // Values that could not be read leave every argument as it was, and the
    // save is refused until they have been read: it would replace them.
    bool getBigdayInfo(QDate *date, QString *phrase, QString *image);
    // An invalid date is stored as an empty text.
    bool saveBigdayInfo(bool display, const QDate &date, const QString &phrase, const QString &image);
    // The same with the date as the text to store: a stored date that could
    // not be read, and that the writer left as it was, goes back as stored.
    bool saveBigdayInfo(bool display, const QString &dateText, const QString &phrase, const QString &image);

    // ---- Journal entries, journal types, categories and tags ----
    // Entries
    KvJournal *createJournalEntry(); // unsaved, owned by the caller until its first save
    // The entry with its pages (an entry of the whole-table load reads them now).
    KvJournal *getJournal(int id);
    // The entry as the lists need it: without reading its pages.
    KvJournal *findJournal(int id);
    KvJournal *refreshJournalFromDB(int id);
    int fillJournalContent(KvJournal *entry);
    // Stores the entry with its pages, prompt and lists. A stored entry
    // whose stored values could not be read (unreadValues), or whose lists
    // cannot be read now, is not saved: what the save would write in their
    // place is not what is stored. Nothing deleted is linked: a tag,
    // category or bookmark deleted meanwhile leaves the entry's lists, and a
    // subtype deleted meanwhile (or none that exists) gives way to the
    // default subtype, as deleting a subtype does for its entries. An entry
    // deleted meanwhile, or whose row is gone, is not written again and
    // counts as deleted (wasDeleted).
    bool saveJournalToDB(KvJournal *entry);
    // The entry with every row that names it; record references to it,
    // stored and cached, name none.
    bool deleteJournalEntry(int id);
    bool deleteAllJournalEntries();
    bool utilSwitchJournalPage(int fromOrder, int toOrder, int journalId);
    // Puts the stored pages of an entry into a new order, all or nothing:
    // element r of the order is the position, before the move, of the page
    // that goes to position r. False (nothing moved) unless the order names
    // each position from 0 to its size - 1 once, at most ten.
    bool utilReorderJournalPages(int journalId, const QList<int> &order);
    // What spreadLargePages() did.
    struct SpreadOutcome
    {
        // A page left as it is stored: it holds a part that no page break
        // divides (a picture written into the page), larger than a page may hold.
        struct KeptPage
        {
            int page = -1; // its place in the entry, from 0
            QString title;
            QString part; // what the part is (PageSpread::partName())
            qint64 partBytes = 0;
        };
        bool stored = false;  // whether pages were spread and the entry stored
        QList<int> continued; // the entries that continue it, in order
        QList<KeptPage> kept; // in page order
    };
    // Spreads every page of the stored entry larger than a page may hold
    // (PageSpread) over pages within the limit, all or nothing: the pages
    // keep their order, the entry keeps the first ten, and each further ten
    // go to a new entry that continues it (dated as it, of its subtype, with
    // its categories and tags, titled "<title> (continued, 2 of 3)"; each
    // tag's count of entries counts them). A page that holds a part no page
    // break divides, larger than a page may hold, is left as it is stored
    // (outcome->kept); nothing is stored when no page can be spread. Pages
    // held after the first ten stay held. True when that is done (also when
    // nothing was too large); false, with nothing changed, when it could not
    // be stored (lastError()).
    bool spreadLargePages(KvJournal *entry, SpreadOutcome *outcome = nullptr);
    // The title of the entry that continues the one titled `title` with its
    // pages after the first ten: "<title> (continued, 2 of 3)" for part 2 of
    // 3 (a spread, a text or HTML file taken in).
    static QString continuedTitle(const QString &title, int part, int parts);
    // The title of the page after the first that a page titled `title` is
    // spread over: "<title> (2)" for the second (a spread, a page of a
    // journals file taken in).
    static QString spreadPageTitle(const QString &title, int number);
    // Prints the body on the printer the writer chooses, with the header
    // above and the footer below it on every page, the footer followed by
    // "  Page " and the page number on request. A print to a file makes a
    // new file that takes the name only when it is whole (PdfPrintFile), so
    // a file of that name is replaced, never written into. True also when
    // the writer cancels, and when a print to a file inside the data folder
    // is refused (with a message of its own); false, with the cause in
    // *failure when one is known, when the printer could not be used or the
    // file could not be written (a file of that name is then as it was).
    bool utilPrintDocument(const QString &header, const QString &footer, const QString &body, bool pageNumbers,
                           QString *failure = nullptr);
    QString setJournalPrompt(KvJournal *entry);
    QString setJournalSummary(KvJournal *entry);
    bool utilSetJournalTypeSubtype(KvJournal *entry, const QString &typeName, const QString &subtypeName);
    // Whether a page of the entry contains the text (case-sensitive).
    bool utilSearchJournal(KvJournal *entry, const QString &text);
    // The ids of all entries with a page containing the text, in one pass
    // over the database (entries with loaded pages are searched in memory).
    // The stored pages' answer is kept until the text or anything stored
    // changes, so filters that ask again on every refresh cost no new pass.
    QSet<int> utilSearchJournals(const QString &text);
    static QString dbencode(const QString &text);
    static QString dbdecode(const QString &text);
    static QDate getDateFromString(const QString &text);
    int getJournalCount() const;
    // The journal map as it is; getAllJournals loads it whole on first use.
    const QMap<int, KvJournal *> &getJournalMap() const { return m_journals.map(); }
    const QMap<int, KvJournal *> &getAllJournals();
    int loadJournalTreeByDate(QTreeWidget *tree, int year, int month, int day, bool byYear, bool byMonth, bool byDay);

    // The entry lists and trees of the journal manager, the entry chooser,
    // the journal type dialog and the entry editor. Entries are visited in
    // ascending id order; the model loaders hand the chosen entries to the
    // controller in one go (the model ends with the highest id in row 0).
    // Each returns the rows or items added (see the .cpp for the counts).
    // With reload every entry is read again first (KindStore::Reread).
    int loadJournalEntriesIntoModel(JournalListModel *model, ControllerJournals *controller, bool reload);
    // Empties the model and fills it with the entries dated from the first
    // day of the chosen year, month or day up to the next one; without a
    // flag with every entry, whatever its date.
    int loadJournalModelByDate(JournalListModel *model, ControllerJournals *controller, int year, int month, int day,
                               bool byYear, bool byMonth, bool byDay);
    int loadJournalModelByCategory(JournalListModel *model, ControllerJournals *controller, int categoryId);
    int loadJournalModelByTag(JournalListModel *model, ControllerJournals *controller, int tagId);
    int loadJournalEntriesIntoTreeWidget(QTreeWidget *tree);
    // "All Dates", then one item per year, month and day of the entries' date
    // texts, sorted from the latest down. Returns 1 + the cached entries.
    int loadJournalDateTree(QTreeWidget *tree);
    QTreeWidgetItem *loadJournalTypes(QTreeWidget *tree);
    int loadJournalTypes(QComboBox *combo);
    int loadJournalSubtypes(int typeId, QComboBox *combo);
    int loadJournalCategoryList(KvJournal *entry, ListCategories *list);
    int loadJournalTags(KvJournal *entry, ListTags *list);
    int loadJournalBookmarks(KvJournal *entry, ListBookmarks *list);
    // The first and the day after the last day of the date window; invalid
    // dates when no flag is set (every date).
    static QPair<QDate, QDate> journalDateWindow(int year, int month, int day, bool byYear, bool byMonth, bool byDay);

    // Association loading of entries, types and categories
    int fillTagsForJournal(KvJournal *entry);
    int fillCategoriesForJournal(KvJournal *entry);
    int fillBookmarksForJournal(KvJournal *entry);
    int fillJournalSubtype(KvTypeJournal *type);
    int fillJournalsForType(KvTypeJournal *type);
    int fillChildrenForCategory(KvCategory *category);
    int fillChildrenForCategoryType(KvCategoryType *type);

    // Journal types
    KvTypeJournal *getJournalType(int id);
    const QMap<int, KvTypeJournal *> &getAllJournalTypes();
    KvTypeJournal *createJournalType(const QString &name, const QString &description, const QString &icon,
                                     int parentId);
    // Renames the type; the cached entries keep the name they copied until
    // they are read again (see journalsCopyOldTypeNames).
    bool renameJournalType(int id, const QString &name);
    // Whether a cached entry still carries a type or subtype name that is
    // not its type's name now: read the entries again to show the new one.
    bool journalsCopyOldTypeNames() const;
    // Deletes the type with its subtypes; every entry filed under any of
    // them (a top-level type's own too) goes to the default subtype, stored
    // and cached, in the one transaction. Refused, changing nothing, for the
    // default subtype or the type above it; without a default subtype, for
    // every subtype and for a type that holds entries.
    bool deleteJournalType(int id);
    int getDefaultJournalSubtypeId();

    // Categories
    KvCategory *getCategory(int id);
    KvCategoryType *getCategoryType(int id);
    const QMap<int, KvCategory *> &getAllCategories();
    // Reads every category again (KindStore::Reread); the children lists
    // are read again when a category came, went or changed.
    int refreshAllCategories();
    KvCategory *getCategoryFromFullString(const QString &path);
    // The names of a full path ("Health::Sleep"), root first; empty when no
    // category can be made for it: a name in it is empty or blank, or it
    // is more than kMaxCategoryLevels deep.
    static QStringList categoryPathNames(const QString &path);
    static constexpr int kMaxCategoryLevels = 256;
    int createCategory(int parentId, const QString &name, const QString &description, const QString &image);
    KvCategory *createCategoriesFromFullCat(const QString &path);
    bool renameCategory(int id, const QString &name);
    bool deleteCategory(int id);
    bool deleteAllCategories();
    int getMaxCatId();

    // Tags
    KvTag *getTag(int id);
    KvTag *getTag(const QString &text);
    const QMap<int, KvTag *> &getAllTags();
    const QMap<QString, KvTag *> &getTagTextMap(); // the same tags by text
    int saveTag(KvTag *tag, TagType type);
    // Recounts every tag's uses (lists in memory as they are, the others as
    // stored) and deletes the tags nothing uses, with their stored links.
    bool utilCleanupTags();
    // Sets every cached tag's journal-entry count to the number of entries
    // that carry it now (lists in memory count as they are, the others as
    // stored). False, with the counts as they were, when the links cannot be read.
    bool recountJournalTagUses();
    // Changes whenever a save, a delete, a reload or the tag clean-up may
    // have changed the tags or the entries that carry them.
    quint64 journalTagsVersion() const { return m_journalTagsVersion; }
    // Loads, in one read, the tag lists of every cached entry that has not
    // loaded its own (the entry list's tag filter asks for all of them).
    int fillTagsForAllJournals();
    // Loads, in one read, the summary of every cached entry that has not
    // read its own (the whole journal is read without them).
    int fillSummariesForAllJournals();

    // Tag clouds and category trees
    // Sets the cloud of all tags, sized by their entry (TT_JOURNAL) or to-do
    // (TT_TODO) use counts, as the browser's HTML; returns the tags written.
    int loadTagWebView(BrowserTags *browser, TagType type);
    // Each fills the tree anew with one item per category (name; id and parent
    // id as decimal texts in columns 1 and 2, not shown), children under their
    // parents. The first returns its "All Categories" item, the others the
    // first root category, or null.
    QTreeWidgetItem *loadCategoryTree(QTreeWidget *tree);
    QTreeWidgetItem *loadCategoryCheckboxTree(QTreeWidget *tree, const QList<KvCategory *> *ticked);
    QTreeWidgetItem *loadCategoryCheckboxTree(QTreeWidget *tree, const QList<int> *ticked);
    QTreeWidgetItem *loadRecordCats(QTreeWidget *tree);
    // Builders of trees whose items carry their id in column 1 and their
    // parent's id in column 2: the first item with the id, or null; and the
    // items placed under their parents (an item whose parent is missing
    // stays out), the roots (parent id 0) at the top level in list order.
    // Returns the first root placed, or null.
    static QTreeWidgetItem *findTreeWidgetItem(const QList<QTreeWidgetItem *> *items, int id);
    static QTreeWidgetItem *loadTreeFromWidgetItems(QTreeWidget *tree, const QList<QTreeWidgetItem *> *items);

    // ---- Prompt, bookmark, contact and place libraries ----
    // Look-ups: the cached entity, or its row read and cached on a miss; null
    // when there is none.
    KvPrompt *getPrompt(int id);
    KvBookmark *getBookmark(int id);
    KvContact *getContact(int id);
    KvPlace *getPlace(int id);
    KvLibraryPrompt *getPromptLibrary(int id);
    KvLibraryBookmark *getBookmarkLibrary(int id);
    KvLibraryPlace *getPlaceLibrary(int id);
    KvLibraryContact *getContactLibrary(int id);
    KvCollectionPrompt *getPromptCollection(int id);
    KvCollectionBookmark *getBookmarkCollection(int id);
    KvCollectionContact *getContactCollection(int id);
    KvCollectionPlace *getPlaceCollection(int id);
    // The first bookmark, in ascending id order, with exactly this url.
    KvBookmark *getBookmark(const QString &url);
    // Whole kinds, loaded on first use.
    const QMap<int, KvPrompt *> &getAllPrompts();
    const QMap<int, KvBookmark *> &getAllBookmarks();
    const QMap<int, KvLibraryPrompt *> &getAllPromptLibraries();
    const QMap<int, KvLibraryBookmark *> &getAllBookmarkLibraries();
    const QMap<int, KvLibraryContact *> &getAllContactLibraries();
    const QMap<int, KvLibraryPlace *> &getAllPlaceLibraries();
    // The distinct relationship texts of all contacts, sorted.
    const QStringList &getAllContactRelationships();

    // Association loading of libraries, collections and items
    int fillPromptCollectionForLibrary(KvLibraryPrompt *library);
    int fillBookmarkCollectionForLibrary(KvLibraryBookmark *library);
    int fillContactCollectionForLibrary(KvLibraryContact *library);
    int fillPlaceCollectionForLibrary(KvLibraryPlace *library);
    int fillPromptSubcollections(KvCollectionPrompt *collection);
    int fillBookmarkSubcollections(KvCollectionBookmark *collection);
    int fillContactSubcollections(KvCollectionContact *collection);
    int fillPlaceSubcollections(KvCollectionPlace *collection);
    int fillPromptsForCollection(KvCollectionPrompt *collection);
    int fillBookmarksForCollection(KvCollectionBookmark *collection);
    int fillContactsForCollection(KvCollectionContact *collection);
    int fillPlacesForCollection(KvCollectionPlace *collection);
    int fillCategoriesForPrompt(KvPrompt *prompt);
    int fillBookmarksForPrompt(KvPrompt *prompt);
    int fillCategoriesForBookmark(KvBookmark *bookmark);
    int fillPromptsForBookmark(KvBookmark *bookmark);
    int fillJournalsForBookmark(KvBookmark *bookmark);
    int fillTemplateInstancesForBookmark(KvBookmark *bookmark); // adds nothing
    int fillCategoriesForContact(KvContact *contact);
    int fillBookmarksForContact(KvContact *contact);
    int fillCategoriesForPlace(KvPlace *place);
    int fillBookmarksForPlace(KvPlace *place);
    int fillAddressesForContact(int contactId, KvAddress *first, KvAddress *second);
    int fillAddressForPlace(int placeId, KvAddress *address);
    int fillPhonesForContact(int contactId, QString &home, QString &cell, QString &work);
    int fillEmailsForContact(int contactId, QString &home, QString &other, QString &work);
    int fillPhonesForPlace(int placeId, QString &first, QString &second, QString &third);
    int fillEmailsForPlace(int placeId, QString &first, QString &second, QString &third);

    // Creates store the object first, then file it; a create that fails
    // gives -1 or null and files nothing. A new collection or item is also
    // listed by its parent, library or collection whose list is loaded.
    KvLibraryPrompt *createPromptLibrary(const QString &name, const QString &description);
    KvLibraryBookmark *createBookmarkLibrary(const QString &name, const QString &description);
    KvLibraryContact *createContactLibrary(const QString &name, const QString &description);
    KvLibraryPlace *createPlaceLibrary(const QString &name, const QString &description);
    int createPromptCollection(const QString &name, const QString &description, const QString &preLabel,
                               const QString &postLabel1, const QString &postLabel2, KvLibraryPrompt *library);
    int createPromptSubcollection(const QString &name, const QString &description, const QString &preLabel,
                                  const QString &postLabel1, const QString &postLabel2, int parentId);
    // A parent id below 1 makes a top-level collection of the library.
    int createBookmarkCollection(const QString &name, const QString &description, int parentId, int libraryId);
    int createContactCollection(const QString &name, const QString &description, int parentId, int libraryId);
    int createPlaceCollection(const QString &name, const QString &description, int parentId, int libraryId);
    int createPrompt(const QString &text, const QString &qualifierPre, const QString &qualifierPost1,
                     const QString &qualifierPost2, bool favorite, int collectionId);
    KvPrompt *createPrompt(int collectionId); // "New Prompt"
    // Stores a bookmark in the collection (below 1: the library's stored
    // "Default" collection, made when it has none) and caches it; returns its
    // id, -1 without a library or on failure.
    int createBookmark(const QString &name, const QString &description, const QString &url, bool favorite,
                       KvLibraryBookmark *library, int collectionId);
    KvContact *createContactMinimal(int collectionId); // first name "First Name"
    KvPlace *createPlaceMinimal(int collectionId);     // "New Place"

    // Renames and saves; the cached object follows a successful write.
    bool renamePromptCollection(int id, const QString &name);
    bool renameBookmarkCollection(int id, const QString &name, const QString &description);
    bool renameContactCollection(int id, const QString &name, const QString &description);
    bool renamePlaceCollection(int id, const QString &name, const QString &description);
    // Updates a stored collection; false for one not stored (it needs a
    // library: createPromptCollection).
    bool savePromptCollection(KvCollectionPrompt *collection);
    bool saveBookmarkCollection(KvCollectionBookmark *collection);
    bool savePrompt(KvPrompt *prompt);
    // These saves link nothing deleted: a category or bookmark that a window
    // still lists after another deleted it is left out (also when a newer
    // one has taken its id), one read again is linked as the cached object
    // of its id. A bookmark, contact or place deleted meanwhile is not
    // written again (false; wasDeleted tells it from a failed write).
    // The list saves replace the stored links and then the cached list.
    bool savePromptCategories(int promptId, const QList<KvCategory *> *categories);
    bool savePromptBookmarks(int promptId, const QList<KvBookmark *> *bookmarks);
    bool saveBookmark(KvBookmark *bookmark);
    bool saveBookmarkCategories(int bookmarkId, const QList<KvCategory *> *categories);
    bool saveBookmarksForOwner(int ownerId, MainItemType kind, const QList<KvBookmark *> *bookmarks);
    bool saveContact(KvContact *contact);
    bool savePlace(KvPlace *place);

    // Deletes with their complete cascades (KvDbSql): no stored row names
    // what went, and record references to a deleted bookmark, stored and
    // cached, name none. What is deleted leaves the maps and every cached
    // list, and stays alive for whoever still holds it.
    bool deletePrompt(int id);
    bool deleteBookmark(int id);
    bool deleteContact(int id);
    bool deletePlace(int id);
    bool deletePromptSubcollection(int id);
    bool deletePromptCollection(int id, KvLibraryPrompt *library);
    bool deleteBookmarkFolder(int id, KvLibraryBookmark *library);
    bool deleteContactFolder(int id, KvLibraryContact *library);
    bool deletePlaceFolder(int id, KvLibraryPlace *library);
    bool deletePromptLibrary(int id);
    bool deleteBookmarkLibrary(int id);
    bool deleteContactLibrary(int id);
    bool deletePlaceLibrary(int id);

    // Imports of a library read from a file: the whole tree is stored, depth
    // first, and the cache takes the library with its collections and items,
    // which carry their new ids. The new library id; -1, with nothing stored
    // and the tree left to the caller, on failure.
    int importPromptLibrary(KvLibraryPrompt *library, QProgressBar *progress = nullptr, QLabel *label = nullptr);
    int importBookmarkLibrary(KvLibraryBookmark *library, QProgressBar *progress = nullptr, QLabel *label = nullptr);

    bool deleteAllBookmarks();
    bool deleteAllContacts();
    bool deleteAllPlaces();
    bool deleteAllPrompts();

    // Library widgets (libraries/kvdbbuffer_librarylists.cpp, built with the library
    // windows). List and combo items show a name (a prompt's text, an entry's
    // title) with the id under Qt::UserRole, in the cache's order; nothing is
    // sorted. Library lists leave out the library `excludeId` (-1 or 0: none).
    void loadPromptLibraries(QListWidget *list, int excludeId);
    void loadBookmarkLibraries(QListWidget *list, int excludeId);
    void loadContactLibraries(QListWidget *list, int excludeId);
    void loadPlaceLibraries(QListWidget *list, int excludeId);
    int loadPromptLibrariesCombo(QComboBox *combo); // items added
    // A null library leaves the combo box as it was.
    void loadPromptCollectionsCombo(QComboBox *combo, KvLibraryPrompt *library);
    void loadBookmarkCollectionsCombo(QComboBox *combo, KvLibraryBookmark *library);
    // The rows of a collection's prompts, for the prompt manager: first the
    // collection itself when it holds prompts of its own, then its
    // subcollections at every depth, each after the one it is nested in and
    // named by its path from the collection ("Short::Deeper"): every prompt
    // of the collection is under one row. An unknown id leaves the box empty.
    void loadPromptSubcollections(int collectionId, QComboBox *combo);
    void loadBookmarkSubcollections(int collectionId, QComboBox *combo);
    // The prompts of a collection, read afresh; a category id above 0 keeps
    // the prompts filed under it or under one of its direct children.
    int loadPromptList(int collectionId, int categoryId, QListWidget *list, bool favoritesOnly);
    // Folder trees (see libraries/librarytreeloader.h for the rows): the top item
    // first, then the library's folders with their subfolders; returns the top
    // item, null for no library.
    QTreeWidgetItem *loadBookmarkFolderTree(QTreeWidget *tree, KvLibraryBookmark *library);
    QTreeWidgetItem *loadContactFolderTree(QTreeWidget *tree, KvLibraryContact *library);
    QTreeWidgetItem *loadPlaceFolderTree(QTreeWidget *tree, KvLibraryPlace *library);
    void loadBookmarkFolder(QTreeWidgetItem *parent, KvCollectionBookmark *folder);
    // Item trees: appends a row per item below the folder (0: the whole
    // library) and its subfolders; category 0 and favourites off filter nothing.
    // Bookmark rows: name, folder name, location, id, folder's parent id, "BOOKMARK";
    // contact rows: first name, last name, folder name, id, parent id, "PERSON";
    // place rows: name, notes, folder name, id, parent id, "PLACE".
    int loadBookmarkTree(KvLibraryBookmark *library, int folderId, int categoryId, QTreeWidget *tree,
                         bool favoritesOnly);
    int loadContactTree(KvLibraryContact *library, int folderId, int categoryId, QTreeWidget *tree, bool favoritesOnly);
    int loadPlaceTree(KvLibraryPlace *library, int folderId, int categoryId, QTreeWidget *tree, bool favoritesOnly);
    // The bookmarks of one folder only.
    int loadBookmarkList(int folderId, int categoryId, QListWidget *list, bool favoritesOnly);
    // The prompts and the journal entries that use a bookmark.
    int loadBookmarkPrompts(int bookmarkId, QListWidget *list);
    int loadBookmarkJournals(int bookmarkId, QListWidget *list);
    int loadBookmarkTemplateInstances(int bookmarkId, QListWidget *list); // lists nothing
    // The contact and place windows (libraries/kvdbbuffer_addresslists.cpp, built with
    // the library windows): a folder's subfolders below its tree item, and
    // the items of the address forms' combo boxes, appended as texts only
    // (the box is not emptied first). The state box: an empty item, then 52
    // two-letter codes; the country box: an empty item, "USA", "Canada",
    // "United Kingdom", then 52 names; the relationship box: an empty item,
    // "Family", "Work", then the stored relationships (read once a run).
    // Each returns the number of items added, -1 without a combo box.
    void loadContactFolder(QTreeWidgetItem *parent, KvCollectionContact *folder);
    void loadPlaceFolder(QTreeWidgetItem *parent, KvCollectionPlace *folder);
    int loadStateCombo(QComboBox *combo);
    int loadCountryCombo(QComboBox *combo);
    int loadContactRelationshipCombo(QComboBox *combo);

    // ---- To-dos, projects and schedules ----
    // Each kind is loaded whole on first use; loading the to-dos loads the
    // projects and the schedules they name.
    KvTodo *getTodoItem(int id);
    KvTodoProject *getTodoProject(int id);
    KvSchedule *getSchedule(int id);
    const QMap<int, KvTodo *> &getAllTodos();
    const QMap<int, KvTodoProject *> &getAllTodoProjects();
    // A new to-do titled "New To-Do" in the Inbox, stored and cached at once;
    // null when it cannot be stored.
    KvTodo *createTodo();
    // Stores the to-do (a new one, id 0 or below, is inserted and cached under
    // its new id) with its schedule link, categories and tags.
    bool saveTodo(KvTodo *todo);
    bool deleteTodo(int id);
    bool deleteAllTodos();
    // Returns the new project's id (-1 on failure); the project is active.
    int createTodoProject(int parentId, const QString &name, const QString &description, const QString &image);
    bool renameTodoProject(int id, const QString &name, const QString &description);
    // The project and every project below it; their to-dos keep no project.
    bool deleteTodoProject(int id);
    // Inserts a schedule without a stored id (and writes the id into it) or
    // updates it; returns its id, -1 for none or on failure. The schedule map
    // is not touched.
    int saveSchedule(KvSchedule *schedule);
    // Stores nothing (schedules are stored by saveSchedule); returns false.
    bool createScheduleInDb(KvSchedule *schedule);
    // Words of a schedule's day of the month (0 "last", 1 "1st" ... 31
    // "31st"), weekday (0 "day", 1 "Monday" ... 7 "Sunday") and month (1
    // "January" ... 12 "December"); empty for any other number.
    static QString getScheduleDay(int day);
    static QString getScheduleWeekday(int weekday);
    static QString getScheduleMonth(int month);

    // The table of the printed to-do list: "Done", "Est", "Order", "Title" and
    // "Project" of every to-do of the project (0: every to-do; otherwise the
    // projects below it too, at any depth), whatever its box, sorted ascending by
    // what the column of the box's list shows (done, estimate as a duration,
    // order or project; the title for any other column). Texts are escaped.
    QString BuildHtmlForTodos(int projectId, int box, int column);

    // The lists of the to-do manager, the project dialog and the schedule
    // pages; they fill widgets, so they are built with the to-do windows.
    // Offers every to-do of the project (0: every to-do; otherwise the
    // project and the projects below it, at any depth) to the box's list, in
    // ascending id order, each row going on top; with `replace` the list's
    // old rows go in the same step. Returns the to-dos offered for a project,
    // 0 for every to-do.
    int loadTodosForProject(int projectId, ControllerTodos *controller, int box, bool replace = false);
    // Empties the tree and fills it with one item per project (name; id and
    // parent id in columns 1 and 2, not shown; the description as tool tip),
    // children under their parents, sorted by name; with `allProjects` first
    // the item "*All Projects*" (id 0), which is returned. Without it the
    // first root project in id order is returned, or null when there is none.
    QTreeWidgetItem *loadTodoProjects(QTreeWidget *tree, bool allProjects);
    // "No Project Affiliation" (-1), then every project by id: returns the projects.
    int loadTodoProjects(QComboBox *combo);
    // "*All Projects*" (0), then every project by id; returns 0.
    int loadTodoProjects(QListWidget *list);
    // Append the schedule words with their numbers as item data: "last" and
    // "----" (-1) first with `withLast`, "1st" to "5th", to "31st" unless
    // `firstFive`; "day" and "----" first with `withDay`, then the weekdays;
    // the months. Each returns 1.
    int loadScheduleDays(QComboBox *combo, bool withLast, bool firstFive);
    int loadScheduleWeekdays(QComboBox *combo, bool withDay);
    int loadScheduleMonths(QComboBox *combo);

    // Association loading of to-dos and projects
    int fillTagsForTodo(KvTodo *todo);
    int fillCategoriesForTodo(KvTodo *todo);
    int fillChildrenForTodoProject(KvTodoProject *project);
    // Rebuilds the project's to-do list from the to-dos cached now (the
    // to-do map is not loaded here); returns how many it holds.
    int fillTodoItemsForProject(KvTodoProject *project);
    // Loads, in one read each, the tag and category lists of every cached
    // to-do that has not loaded its own (the to-do lists show all of them).
    int fillTagsForAllTodos();
    int fillCategoriesForAllTodos();

    // ---- Record templates, records, units and food ----
    // The saves and deletes return 1 on success and 0 for a null object or
    // on failure, when nothing changed. A delete takes every row that names
    // what it deletes, and whatever it deleted leaves the cache.

    // Templates and template folders
    RcTemplate *getRecordTemplate(int id); // null for a negative id
    RcTemplateFolder *getRecordTemplateFolder(int id);
    const QMap<int, RcTemplateFolder *> &getAllTemplateFolders();
    // Stores the template row and every field: new fields (a negative id,
    // or every field of a new template) are created and linked, stored
    // fields rewritten. A new template and its new fields are cached under
    // their new ids. A template deleted meanwhile is not written again.
    int saveRcTemplate(RcTemplate *tmpl);
    // 0 when the template is in the folder already.
    int saveRcTemplateToFolder(RcTemplate *tmpl, RcTemplateFolder *folder);
    int deleteRcTemplateFromFolder(RcTemplate *tmpl, RcTemplateFolder *folder);
    // The template with its folder links, fields and every record.
    int deleteRcTemplate(int id);
    // Records of the template among all records (loaded on first use).
    int getCountTemplateInstancesForTemplate(int templateId);
    // The new folder's id, -1 on failure.
    int createTemplateFolder(int parentId, const QString &name, const QString &description, const QString &image);
    int renameTemplateFolder(int id, const QString &name);
    // The folder, every folder below it and every template filed in them.
    int deleteTemplateFolder(int id);
    // "parent:folder" (one level of parent), the name alone at the top, empty when unknown.
    QString getLabelForTemplateFolder(int id);
    int importRcTemplateFolders(QList<RcTemplateFolder *> *folders); // -1 for null; stores nothing

    // Field definitions
    RcMetaDate *getMetaDate(int id);
    RcMetaNumber *getMetaNumber(int id);
    RcMetaReference *getMetaReference(int id);
    RcMetaString *getMetaString(int id);
    int saveRcMetaDate(RcMetaDate *field);
    int saveRcMetaNumber(RcMetaNumber *field);
    int saveRcMetaString(RcMetaString *field);
    // The field with its link rows and the values records hold for it; it
    // leaves the template's list and the cache.
    int deleteRcMetaComponent(RceComponentType kind, int id, RcTemplate *tmpl);
    // Only the field's link to the template; the field itself stays.
    int deleteFieldFromTemplate(RceComponentType kind, int fieldId, int templateId);

    // Records and values
    RcTemplateInstance *getRecordTemplateInstance(int id);
    const QMap<int, RcTemplateInstance *> &getAllTemplateInstances();
    // Grows whenever cached records change (made, saved, deleted, imported,
    // read anew), so a list of records can tell when it must look again.
    quint64 getRecordsVersion() const;
    RcValueDate *getDateValue(int id);
    RcValueNumber *getNumberValue(int id);
    RcValueReference *getReferenceValue(int id);
    RcValueString *getStringValue(int id);
    // A record of the template stored at once with one fresh value per
    // field, and cached. For an unknown template: an unsaved record (id -1)
    // that belongs to the caller; null when storing fails.
    RcTemplateInstance *createTemplateInstance(int templateId);
    // Stores the notes and every value (new ones created and linked); a new
    // record is stored as by createTemplateInstance. A number that is not a
    // number of its field's kind fails the save. A reference to an item that
    // is no longer stored (deleted after a window chose it) is stored, and
    // kept, as none.
    int saveRcTemplateInstance(RcTemplateInstance *record);
    // The record with its values and links; to-dos and record references
    // that named it then name none.
    int deleteRcTemplateInstance(int id);
    // A new list (the caller's) of the template's records, earliest first.
    QList<RcTemplateInstance *> *getTemplateInstancesForTemplate(int templateId);

    // Association loading of templates, folders, records and unit sets
    int fillComponentsForTemplate(RcTemplate *tmpl);
    int fillTemplatesForTemplateGroup(RcTemplateFolder *folder);
    int fillTemplateFolderSubFolders(RcTemplateFolder *folder);
    int fillComponentsForTemplateInstance(RcTemplateInstance *record);
    // Loads, in one read, the values of every record of the template that has
    // not loaded its own (the records table sorted by a value needs them all). Values
    // the cache holds already stay the cached objects. Returns the records
    // filled; -1 when the read failed (each record then reads its own later).
    int fillComponentsForTemplateInstances(int templateId);
    int fillCategoriesForTemplateInstance(RcTemplateInstance *record);
    int fillUnitsForUnitGroup(RcMetaUnitGroup *group);

    // Units and unit sets
    RcMetaUnitGroup *getMetaUnitGroup(int id);
    RcMetaUnit *getMetaUnit(int id);
    const QMap<QString, RcMetaUnitGroup *> &getUnitGroupsByName();
    int saveRcMetaUnitGroup(RcMetaUnitGroup *group);
    int saveRcMetaUnit(RcMetaUnit *unit);
    int renameMetaUnitGroup(int id, const QString &name);
    int renameMetaUnit(int id, const QString &name);
    // A unit set that is not the system's, with its units; number fields and
    // values that named them then name none.
    int deleteRcMetaUnitGroup(int id);
    int deleteRcMetaUnit(int id);

    // Food (read only)
    RcMetaFood *getMetaFood(int foodNumber); // the food table
    RcMetaFood *getMetaFoodField(int id);    // a food field of a template
    const QMap<int, RcMetaFood *> &getAllMetaFoods();
    RcMetaNutrientDefinition *getMetaFoodNutrient(int number);
    KvCategoryFood *getFoodCategory(int id);
    const QMap<int, KvCategoryFood *> &getAllFoodCategories();
    KvTagFood *getFoodTag(int id);
    KvTagFood *getFoodTag(const QString &text);
    const QMap<int, KvTagFood *> &getAllFoodTags();
    int fillNutrientsForFood(RcMetaFood *food);
    int fillFoodTagsForFood(RcMetaFood *food);
    int fillCategoriesForFood(RcMetaFood *food);
    int fillChildrenForFoodCategory(KvCategoryFood *category);

    // The record windows' lists and trees (compiled with the record windows).
    // Each fills the widget from the cache, loading what it needs on first use.
    // Unit sets by name (a system set's name followed by "*"), the set id
    // under Qt::UserRole.
    void loadUnitGroups(ListUnitSets *list);
    // The set's units read again, in display order; the set becomes the
    // list's current set. Nothing for a set the cache does not know.
    void loadUnits(int groupId, ListUnits *list);
    // One item per field under the tree's root: number, date, text and
    // reference fields, each kind in the template's order. Returns the fields added.
    int loadTreeForRcTemplateEditor(RcTemplate *tmpl, TreeRcTemplate *tree);
    // Every template folder under its parent, sorted by name; returns the
    // top-level folder with the lowest id, or null.
    QTreeWidgetItem *loadRcTemplateFolders(TreeFoldersTemplates *tree);
    // The folder's templates (with a flag, only those with a date and a number
    // field, or with a date field); the folder becomes the list's current
    // folder. A folder the cache does not know leaves the list as it was.
    int loadRecordTemplates(ListRcTemplates *list, int folderId, bool onlyTimeplotGraphable, bool onlyTimelineable);
    // Hands the template's records, in ascending id, to the controller in
    // one go, their values read when needed. Returns the records handed.
    int loadTemplateInstances(RecordListModel *model, ControllerInstances *controller, int templateId, int unused);
    // The number of records in the record map now; the template's fields are loaded.
    int loadRecordValues(int templateId, ViewInstances *view);

    bool deleteAllRecords();
    bool importXMLRecordTemplates(const QString &fileName);
    int loadRecordTopics(int id, QTreeWidget *tree);

    // ---- Imports from exchange files (kvdbbuffer_imports.cpp) ----
    // Each stores all or nothing, in one transaction: on failure (-1) nothing
    // is stored and the objects handed in keep their ids. What is handed in
    // stays the caller's.

    // Many entries stored as new ones (journalimport.h).
    class JournalImport;
    // Categories an import of journal entries makes for them: by position
    // in the list of entries, the full paths each entry names that the
    // journal lacked when it was read. The import makes those it still
    // lacks (with the categories above them) in its own transaction, links
    // the entries to them, and fills `made` with the full path of every
    // category it made, in the order made. A path no category can be made
    // for (categoryPathNames) is left out.
    struct NewCategoryPaths
    {
        QList<QStringList> byEntry;
        QStringList made;
    };
    // The entries of the list (null slots skipped) as new entries; the
    // progress callback learns how many are stored out of how many, and
    // cancels with false. Returns the number stored; -1 when cancelled or
    // refused, storing nothing (lastError() names what refused it), not even
    // the categories of `newCategories`.
    int importXMLJournalFile(QList<KvJournal *> *entries, const std::function<bool(int, int)> &progress = {},
                             NewCategoryPaths *newCategories = nullptr);
    // New categories with the names, descriptions and nesting of the list,
    // under new ids; the number stored.
    int importCategories(const QList<ImportedCategory> &categories);
    // Prompts of a comma-delimited file, grouped by subcollection name (map
    // order, then list order), stored by text alone: all into the target
    // subcollection, or each group as a new subcollection of the target
    // collection (a group without prompts still makes its subcollection).
    // The number of prompts stored; -1 also without a stored target, or
    // for a target deleted since it was chosen (lastError names it).
    int importPromptsIntoSubcollection(KvCollectionPrompt *target, QMap<QString, KvCollectionPrompt *> *subcollections);
    int importPromptSubcollectionsIntoCollection(KvCollectionPrompt *target,
                                                 QMap<QString, KvCollectionPrompt *> *subcollections);
    // The templates filed in the folder itself (not its sub-folders) with as
    // many fields of each kind as the template; a new list, the caller's
    // (empty without a template or a folder).
    QList<RcTemplate *> *utilFindMatchingTemplateFingerprints(RcTemplate *tmpl, RcTemplateFolder *folder);
    // A template read from a file stored as a new template in the folder,
    // with its records when asked; or the records stored into an existing
    // template. Values are tied to the fields by label. The folder's listed
    // templates and the loaded record map take the new ones. Returns the
    // number of records stored; -1, storing nothing, when the folder or the
    // existing template was deleted since it was chosen (lastError names it).
    int importRcTemplate(RcTemplate *tmpl, RcTemplateFolder *folder, bool withRecords,
                         QList<RcTemplateInstance *> *records);
    int importIntoExistingRcTemplate(RcTemplate *tmpl, QList<RcTemplateInstance *> *records);

Q_SIGNALS:
    // The categories changed: one was made, renamed or deleted (with its
    // children). The cached entries already follow; the windows that list
    // categories, or what is filed under them, show them anew. Sent once the
    // write that changed them has ended (once for a whole import), never in
    // the middle of one, and not for a write that was rolled back.
    void categoriesChanged();
    // The same for the journal types and subtypes; the cached entries carry
    // their new names, or the default subtype that took them.
    void journalTypesChanged();

private:
    // ---- Cache frame ----
    KvDbFillSql m_fill;
    KvDbGetSql m_get;
    KvDbSql m_sql;
    EntityKeeper m_keeper; // declared before every store: it outlives them
    // Changes told once the outermost write ends (categoriesChanged, journalTypesChanged).
    enum Change { CategoriesChange = 1, JournalTypesChange = 2 };
    void announce(Change change);
    void announceWhenWritesEnd(bool committed);
    int m_changesToAnnounce = 0;

    // Journal start-up values
    void loadStartupValues(bool always);
    void forgetStartupValues();
    template<class Library>
    Library *startupLibrary(const char *key, bool reload, Library *(KvDbBuffer::*lookup)(int));
    bool m_startupValuesRetrieved = false;
    bool m_bigdayUnread = false; // the last read of the big-day values failed
    QMap<QString, QString> m_startupValueMap;

    // ---- Journal entries, journal types, categories and tags ----
    void setUpJournalFamily();
    bool countJournalTagUses(QHash<int, int> &uses); // false when the links could not be read
    void dropRetiredLinks(KvJournal *entry);
    // Links each tag the entry lists as new (id -1) whose text a stored tag
    // holds as that tag, and each new text once; returns the tags the save
    // is to create. The list goes back as it was when `tx` rolls back.
    QList<KvTag *> linkStoredTags(KvJournal *entry, CacheTransaction &tx);
    void fileUnderLiveSubtype(KvJournal *entry);
    // Files the entries of type `id` (stored and cached) under the default
    // subtype, the cached ones back if `tx` rolls back; without a default
    // subtype, true only when the type holds no entry.
    bool refileEntriesOfType(int id, int defaultId, CacheTransaction &tx);
    KindStore<KvJournal> m_journals;
    KindStore<KvTypeJournal> m_journalTypes;
    KindStore<KvCategory> m_categories;
    KindStore<KvCategoryType> m_categoryTypes;
    KindStore<KvTag> m_tags; // with the second index by text
    quint64 m_journalTagsVersion = 1;
    struct KeptPageSearch
    {
        QString text;
        QByteArray stamp; // journalWriteStamp() when it was answered
        QSet<int> ids;
    };
    KeptPageSearch m_lastPageSearch;

    // ---- Prompt, bookmark, contact and place libraries ----
    void setUpLibraryFamily();
    // The three stores of each kind, for the operations the kinds share.
    auto promptFamily();
    auto bookmarkFamily();
    auto contactFamily();
    auto placeFamily();
    int defaultBookmarkCollection(KvLibraryBookmark *library);
    KindStore<KvPrompt> m_prompts;
    KindStore<KvBookmark> m_bookmarks;
    KindStore<KvContact> m_contacts;
    KindStore<KvPlace> m_places;
    KindStore<KvLibraryPrompt> m_promptLibraries;
    KindStore<KvLibraryBookmark> m_bookmarkLibraries;
    KindStore<KvLibraryPlace> m_placeLibraries;
    KindStore<KvLibraryContact> m_contactLibraries;
    KindStore<KvCollectionPrompt> m_promptCollections;
    KindStore<KvCollectionBookmark> m_bookmarkCollections;
    KindStore<KvCollectionContact> m_contactCollections;
    KindStore<KvCollectionPlace> m_placeCollections;
    bool m_relationshipsRetrieved = false;
    QStringList m_relationships;

    // ---- To-dos, projects and schedules ----
    void setUpTodoFamily();
    bool countTodoTagUses(QHash<int, int> &uses); // false when the links could not be read
    void dropRetiredLinks(KvTodo *todo);
    void updateProjectLists(KvTodo *todo);
    bool storeNewTodoTags(KvTodo *todo, CacheTransaction &tx);
    KindStore<KvTodo> m_todos;
    KindStore<KvTodoProject> m_todoProjects;
    KindStore<KvSchedule> m_schedules;

    // ---- Record templates, records, units and food ----
    void setUpRecordFamily();
    // Runs a cascading delete of the writer and lets go of what it removed.
    int deleteCascade(const std::function<bool(RcDeletion *, CacheTransaction &)> &write);
    void dropDeleted(const RcDeletion &deleted);
    // Cached reference values of the kind that named one of the deleted
    // items name none, as their rows do (KvDbSql::clearReferences).
    void forgetReferences(RceReferenceType kind, const QList<int> &ids, CacheTransaction &tx);
    void forgetUnits(const QList<int> &groups, const QList<int> &units, CacheTransaction &tx);
    // Stores a new name and gives it to the cached entity.
    template<class E>
    int renameCached(int id, const QString &name, bool (KvDbSql::*write)(int, const QString &),
                     E *(KvDbBuffer::*find)(int));
    template<class M>
    void fileFields(RcTemplate *tmpl);
    template<class V>
    void fileValues(RcTemplateInstance *record);
    std::unique_ptr<RcStores> m_rc;

    // ---- Imports ----
    void fileImportedRecords(const QList<int> &ids);
};

extern KvDbBuffer *gpBuf;

// Whether the first record's time (its last date value) is earlier than the
// second's; a record without a date value comes first.
bool compareTemplateInstanceTime(RcTemplateInstance *first, RcTemplateInstance *second);
