#pragma once
#include "model/kvforward.h"

struct RcValueLink;

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Reads many rows of the journal database: whole tables into the cache's
// maps, the ids of one owner's association lists, and the aggregate reads
// that spare the cache one statement per entity. A table loader files new
// records in the map it is given (replacing, never deleting, what was filed
// under the same key); an association loader hands each id to the owner's
// add operation, which looks it up in the cache.
class KvDbFillSql
{
public:
    KvDbFillSql() = default;

    // ---- Start-up values ----
    // Empties the map first.
    int fillAllStartupValues(QMap<QString, QString> &map) const;

    // ---- Journal entries, journal types, categories and tags ----
    // Pages of a stored entry; the page count becomes the number of page rows.
    int fillJournalContent(KvJournal *entry) const;
    int fillTagsForJournal(KvJournal *entry) const; // empties the tag list first
    int fillCategoriesForJournal(KvJournal *entry) const;
    int fillBookmarksForJournal(KvJournal *entry) const;
    int fillAllJournals(QMap<int, KvJournal *> &map) const; // empties first
    // The same with every entry's categories (from the given, loaded
    // category map, in the order each entry's own read would give), one entry
    // at a time: `file` gets each entry just read and returns what is filed
    // under its id, that entry or a cached one it stands for (having let go
    // of the one read), so that a whole read never holds a second copy of
    // what is cached. When the categories cannot be read, the entries come
    // without them (each reads its own when asked).
    int fillAllJournals(QMap<int, KvJournal *> &map, const QMap<int, KvCategory *> &categories,
                        const std::function<KvJournal *(KvJournal *read)> &file) const;
    // The category lists of all the entries not loaded yet, from one read of
    // jnl2cat, in the order each entry's own read would give (categories
    // taken from the given, loaded category map).
    int fillCategoriesForJournals(const QMap<int, KvJournal *> &entries,
                                  const QMap<int, KvCategory *> &categories) const;
    // The same for the tag lists (tags taken from the given, loaded tag map).
    int fillTagsForJournals(const QMap<int, KvJournal *> &entries, const QMap<int, KvTag *> &tags) const;
    // The summaries of all the entries that have not read theirs, from one
    // read of the entry table; entries stay without when the read fails.
    int fillSummariesForJournals(const QMap<int, KvJournal *> &entries) const;
    int fillAllJournalTypes(QMap<int, KvTypeJournal *> &map) const;
    int fillAllCategories(QMap<int, KvCategory *> &map) const;
    int fillAllCategoryTypes(QMap<int, KvCategoryType *> &map) const;
    int fillAllTags(QMap<int, KvTag *> &byId, QMap<QString, KvTag *> &byText) const;
    // Ids of the stored entries with a page whose content (as read back)
    // contains `text`, case-sensitively: one of the pages the entry shows,
    // the first ten in page order whatever their numbers.
    QSet<int> findJournalsWithPageText(const QString &text) const;
    // Per tag id, how many stored entries link it, leaving out the entries
    // named in `skipped`.
    // *ok (when given) is false when the links could not be read.
    QHash<int, int> countJournalTagLinks(const QList<int> &skipped, bool *ok = nullptr) const;

    // ---- Prompt, bookmark, contact and place libraries ----
    // Whole kinds. Libraries, prompts and all collections of every depth;
    // prompt collections of the top level only.
    int fillAllPrompts(QMap<int, KvPrompt *> &map) const;
    int fillAllBookmarks(QMap<int, KvBookmark *> &map) const;
    int fillAllContacts(QMap<int, KvContact *> &map) const;
    int fillAllPlaces(QMap<int, KvPlace *> &map) const;
    int fillAllPromptLibraries(QMap<int, KvLibraryPrompt *> &map) const;
    int fillAllBookmarkLibraries(QMap<int, KvLibraryBookmark *> &map) const;
    int fillAllContactLibraries(QMap<int, KvLibraryContact *> &map) const;
    int fillAllPlaceLibraries(QMap<int, KvLibraryPlace *> &map) const;
    int fillAllPromptCollections(QMap<int, KvCollectionPrompt *> &map) const;
    int fillAllBookmarkCollections(QMap<int, KvCollectionBookmark *> &map) const;
    int fillAllContactCollections(QMap<int, KvCollectionContact *> &map) const;
    int fillAllPlaceCollections(QMap<int, KvCollectionPlace *> &map) const;
    // The distinct relationship texts of all contacts, sorted, appended.
    int fillAllContactRelationships(QStringList &list) const;

    // A library's collections (from its link rows) and a collection's
    // subcollections (by parent id, in sequence order), looked up in the cache.
    int fillPromptCollectionForLibrary(KvLibraryPrompt *library) const;
    int fillBookmarkCollectionForLibrary(KvLibraryBookmark *library) const;
    int fillContactCollectionForLibrary(KvLibraryContact *library) const;
    int fillPlaceCollectionForLibrary(KvLibraryPlace *library) const;
    // These return the collection's id.
    int fillPromptSubcollectionForParentCollection(KvCollectionPrompt *collection) const;
    int fillBookmarkSubcollectionForParentCollection(KvCollectionBookmark *collection) const;
    int fillContactSubcollectionForParentCollection(KvCollectionContact *collection) const;
    int fillPlaceSubcollectionForParentCollection(KvCollectionPlace *collection) const;

    // The items filed in a collection.
    int fillPromptsForCollection(KvCollectionPrompt *collection) const;
    int fillBookmarksForCollection(KvCollectionBookmark *collection) const;
    int fillContactsForCollection(KvCollectionContact *collection) const;
    int fillPlacesForCollection(KvCollectionPlace *collection) const;
    // The prompts of a subcollection (favourites only: favorite = 1) into
    // `list`, which is emptied first; prompts the map holds are taken from it,
    // others are made from the row and filed in it. The category id is not used.
    int fillPromptListForSubcollection(int collectionId, int categoryId, bool favoritesOnly,
                                       QMap<int, KvPrompt *> *map, QList<KvPrompt *> *list) const;

    // Association lists of items.
    int fillCategoriesForPrompt(KvPrompt *prompt) const;
    int fillBookmarksForPrompt(KvPrompt *prompt) const;
    int fillCategoriesForBookmark(KvBookmark *bookmark) const;
    int fillPromptsForBookmark(KvBookmark *bookmark) const; // empties the prompt list first
    int fillJournalsForBookmark(KvBookmark *bookmark) const;
    int fillCategoriesForContact(KvContact *contact) const;
    int fillBookmarksForContact(KvContact *contact) const;
    int fillCategoriesForPlace(KvPlace *place) const;
    int fillBookmarksForPlace(KvPlace *place) const;

    // Addresses, phones and e-mails. A contact's first two address links in
    // ascending id fill its two addresses (returns how many; -1 for a null
    // address); a place's largest one fills its address. Phone and e-mail
    // rows fill the slot their type names; other types are ignored, a slot
    // without a row keeps its text.
    int fillAddressesForContact(int contactId, KvAddress *first, KvAddress *second) const;
    int fillAddressForPlace(int placeId, KvAddress *address) const;
    int fillPhonesForContact(int contactId, QString &home, QString &cell, QString &work) const;
    int fillEmailsForContact(int contactId, QString &home, QString &other, QString &work) const;
    int fillPhonesForPlace(int placeId, QString &first, QString &second, QString &third) const;
    int fillEmailsForPlace(int placeId, QString &first, QString &second, QString &third) const;

    // ---- To-dos, projects and schedules ----
    // The to-do and project loaders empty the map first; the schedule loader adds.
    int fillAllTodoItems(QMap<int, KvTodo *> &map) const;
    int fillAllTodoProjects(QMap<int, KvTodoProject *> &map) const;
    int fillAllSchedules(QMap<int, KvSchedule *> &map) const;
    int fillTagsForTodo(KvTodo *todo) const; // empties the tag list first
    int fillCategoriesForTodo(KvTodo *todo) const;
    // Per tag id, how many stored to-dos link it, leaving out the to-dos
    // named in `skipped`.
    QHash<int, int> countTodoTagLinks(const QList<int> &skipped, bool *ok = nullptr) const;
    // The tag and category lists of all the to-dos not loaded yet, each from
    // one read of its link table, in the order each to-do's own read would
    // give (tags and categories taken from the given, loaded maps).
    int fillTagsForTodos(const QMap<int, KvTodo *> &todos, const QMap<int, KvTag *> &tags) const;
    int fillCategoriesForTodos(const QMap<int, KvTodo *> &todos, const QMap<int, KvCategory *> &categories) const;

    // ---- Record templates, records, units and food ----
    // A template's fields by their link rows, in the database's order; -1 for null.
    int fillComponentsForTemplate(RcTemplate *tmpl) const;
    int fillTemplatesForTemplateGroup(RcTemplateFolder *folder) const; // -1 for null
    int fillTemplateFolderSubFolders(RcTemplateFolder *folder) const;
    int fillAllTemplateGroups(QMap<int, RcTemplateFolder *> &map) const;
    int fillComponentsForTemplateInstance(RcTemplateInstance *record) const;
    // The value links of every record of the template, record after record in
    // ascending id, each record's links in the order a read of its own gives
    // them, with their values made from the rows. False when the read failed:
    // `links` is then left empty and nothing is made.
    bool fillValuesForTemplateRecords(int templateId, QList<RcValueLink> *links) const;
    int fillCategoriesForTemplateInstance(RcTemplateInstance *record) const;
    // Empties the set's list first; -1 for null.
    int fillUnitsForUnitGroup(RcMetaUnitGroup *group) const;
    int fillAllTemplateInstances(QMap<int, RcTemplateInstance *> &map) const; // empties first
    int fillAllMetaUnits(QMap<int, RcMetaUnit *> &map) const;
    int fillAllMetaUnitGroups(QMap<int, RcMetaUnitGroup *> &byId, QMap<QString, RcMetaUnitGroup *> &byName) const;
    // The food's amounts of the nutrients that have a definition, by its number text.
    int fillNutrientsForFood(RcMetaFood *food) const;
    int fillFoodTagsForFood(RcMetaFood *food) const; // empties first; -1 for null
    int fillCategoriesForFood(RcMetaFood *food) const;
    int fillAllMetaFoods(QMap<int, RcMetaFood *> &map) const;
    int fillAllFoodTags(QMap<int, KvTagFood *> &byId, QMap<QString, KvTagFood *> &byText) const;
    // Leaves out the nutrients whose description starts with a digit;
    // returns the number of definitions filed.
    int fillAllNutrientDefinitions(QMap<int, RcMetaNutrientDefinition *> &byNumber,
                                   QMap<QString, RcMetaNutrientDefinition *> &byDescription) const;
    int fillAllFoodCategories(QMap<int, KvCategoryFood *> &map) const;

private:
    // Per tag id, how many rows of the tag link table name a stored owner,
    // leaving out the owners whose ids are in `skipped`.
    static QHash<int, int> countTagLinks(const char *linkTable, const char *ownerTable, const char *ownerKey,
                                         const QList<int> &skipped, bool *ok);
};
