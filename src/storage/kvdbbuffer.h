#pragma once
#include "exchange/kvdbimport.h"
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

class BrowserTags;
class ControllerJournals;
class JournalListModel;
class KvBookmark;
class KvCategory;
class KvCategoryType;
class KvJournal;
class KvLibraryBookmark;
class KvLibraryContact;
class KvLibraryPlace;
class KvLibraryPrompt;
class KvPrompt;
class KvTag;
class KvTypeJournal;
class ListBookmarks;
class ListCategories;
class ListTags;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
enum TagType : int;

// The one data cache (global gpBuf): every window, dialog and wizard reads
// and writes the open journal database through it. It loads each kind on
// first use, keeps the entities in maps keyed by id, writes through the
// writer and then brings its maps into line. Entities are never freed while
// the program runs: a deleted or reloaded entity leaves the maps and every
// cached list and is kept by the EntityKeeper.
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
    // kind is read again on first use.
    void utilResetRetrievedFlags();
    int getRetiredCount() const { return m_keeper.retiredCount(); }

    // ---- Journal start-up values ----
    QString getStartupValue(const QString &key);
    bool saveStartupValue(const QString &key, const QString &value);
    KvLibraryPrompt *getStartupPromptLibrary();
    KvLibraryPlace *getStartupPlaceLibrary();
    KvLibraryContact *getStartupContactLibrary();
    KvLibraryBookmark *getStartupBookmarkLibrary(); // rereads the start-up values at every call
    bool saveStartupPromptLibrary(int id);
    bool saveStartupPlaceLibrary(int id);
    bool saveStartupContactLibrary(int id);
    bool saveStartupBookmarkLibrary(int id);
    // Whether the big-day box is shown; a missing value leaves its argument as it was.
    bool getBigdayInfo(QDate *date, QString *phrase, QString *image);
    bool saveBigdayInfo(bool display, const QDate &date, const QString &phrase, const QString &image);

    // ---- Journal entries, journal types, categories and tags ----
    // Entries
    KvJournal *createJournalEntry(); // unsaved, owned by the caller until its first save
    KvJournal *getJournal(int id);
    KvJournal *refreshJournalFromDB(int id);
    int fillJournalContent(KvJournal *entry);
    bool saveJournalToDB(KvJournal *entry);
    bool deleteJournalEntry(int id);
    bool deleteAllJournalEntries();
    bool utilSwitchJournalPage(int fromOrder, int toOrder, int journalId);
    QString setJournalPrompt(KvJournal *entry);
    bool utilSetJournalTypeSubtype(KvJournal *entry, const QString &typeName, const QString &subtypeName);
    // Whether a page of the entry contains the text (case-sensitive).
    bool utilSearchJournal(KvJournal *entry, const QString &text);
    // The ids of all entries with a page containing the text, in one pass
    // over the database (entries with loaded pages are searched in memory).
    QSet<int> utilSearchJournals(const QString &text);
    static QString dbencode(const QString &text);
    static QString dbdecode(const QString &text);
    static QDate getDateFromString(const QString &text);
    int getJournalCount() const;
    // The journal map as it is; getAllJournals loads it whole on first use.
    const QMap<int, KvJournal *> &getJournalMap() const { return m_journals.map(); }
    const QMap<int, KvJournal *> &getAllJournals();
    int loadJournalTreeByDate(QTreeWidget *tree, int year, int month, int day, bool byYear, bool byMonth,
                              bool byDay);

    // The entry lists and trees of the journal manager, the entry chooser,
    // the journal type dialog and the entry editor. Entries are visited in
    // ascending id order; the model loaders hand the chosen entries to the
    // controller in one go (the model ends with the highest id in row 0).
    // Each returns the rows or items added (see the .cpp for the counts).
    int loadJournalEntriesIntoModel(JournalListModel *model, ControllerJournals *controller, bool reload);
    // Empties the model and fills it with the entries dated from the first
    // day of the chosen year, month or day up to the next one; without a
    // flag with every entry, whatever its date.
    int loadJournalModelByDate(JournalListModel *model, ControllerJournals *controller, int year, int month,
                               int day, bool byYear, bool byMonth, bool byDay);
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
    static QPair<QDate, QDate> journalDateWindow(int year, int month, int day, bool byYear, bool byMonth,
                                                 bool byDay);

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
    bool renameJournalType(int id, const QString &name);
    bool deleteJournalType(int id);
    int getDefaultJournalSubtypeId();

    // Categories
    KvCategory *getCategory(int id);
    KvCategoryType *getCategoryType(int id);
    const QMap<int, KvCategory *> &getAllCategories();
    int refreshAllCategories();
    KvCategory *getCategoryFromFullString(const QString &path);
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
    bool utilCleanupTags();
    // Loads, in one read, the tag lists of every cached entry that has not
    // loaded its own (the entry list's tag filter asks for all of them).
    int fillTagsForAllJournals();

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
    KvPrompt *getPrompt(int id);
    KvBookmark *getBookmark(int id);
    KvLibraryPrompt *getPromptLibrary(int id);
    KvLibraryBookmark *getBookmarkLibrary(int id);
    KvLibraryPlace *getPlaceLibrary(int id);
    KvLibraryContact *getContactLibrary(int id);
    // Stores a bookmark in the collection (below 0: the library's default
    // collection) and caches it; returns its id, -1 without a library or on failure.
    int createBookmark(const QString &name, const QString &description, const QString &url, bool favorite,
                       KvLibraryBookmark *library, int collectionId);
    bool deleteAllBookmarks();
    bool deleteAllContacts();
    bool deleteAllPlaces();
    bool deleteAllPrompts();

    // ---- To-dos, projects and schedules ----
    bool deleteAllTodos();

    // ---- Record templates, records, units and food ----
    bool deleteAllRecords();
    bool importXMLRecordTemplates(const QString &fileName);
    int loadRecordTopics(int id, QTreeWidget *tree);

private:
    // ---- Cache frame ----
    KvDbFillSql m_fill;
    KvDbGetSql m_get;
    KvDbImport m_import;
    KvDbSql m_sql;
    EntityKeeper m_keeper; // declared before every store: it outlives them

    // Journal start-up values
    void loadStartupValues(bool always);
    template<class Library>
    Library *startupLibrary(const char *key, bool reload, Library *(KvDbBuffer::*lookup)(int));
    bool m_startupValuesRetrieved = false;
    QMap<QString, QString> m_startupValueMap;

    // ---- Journal entries, journal types, categories and tags ----
    void setUpJournalFamily();
    bool countJournalTagUses(QHash<int, int> &uses); // false when the links could not be read
    void dropRetiredLinks(KvJournal *entry);
    KindStore<KvJournal> m_journals;
    KindStore<KvTypeJournal> m_journalTypes;
    KindStore<KvCategory> m_categories;
    KindStore<KvCategoryType> m_categoryTypes;
    KindStore<KvTag> m_tags; // with the second index by text

    // ---- Prompt, bookmark, contact and place libraries ----
    void setUpLibraryFamily();
    KindStore<KvPrompt> m_prompts;
    KindStore<KvBookmark> m_bookmarks;
    KindStore<KvLibraryPrompt> m_promptLibraries;
    KindStore<KvLibraryBookmark> m_bookmarkLibraries;
    KindStore<KvLibraryPlace> m_placeLibraries;
    KindStore<KvLibraryContact> m_contactLibraries;

    // ---- To-dos, projects and schedules ----
    void countTodoTagUses(QHash<int, int> &uses);

    // ---- Record templates, records, units and food ----
};

extern KvDbBuffer *gpBuf;
