#pragma once
#include "model/rcforward.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class KvCategory;
class KvCategoryType;
class KvJournal;
class KvSchedule;
class KvTag;
class KvTodo;
class KvTodoProject;
class KvTypeJournal;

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
    // The category lists of all the entries not loaded yet, from one read of
    // jnl2cat, in the order each entry's own read would give (categories
    // taken from the given, loaded category map).
    int fillCategoriesForJournals(const QMap<int, KvJournal *> &entries,
                                  const QMap<int, KvCategory *> &categories) const;
    // The same for the tag lists (tags taken from the given, loaded tag map).
    int fillTagsForJournals(const QMap<int, KvJournal *> &entries, const QMap<int, KvTag *> &tags) const;
    int fillAllJournalTypes(QMap<int, KvTypeJournal *> &map) const;
    int fillAllCategories(QMap<int, KvCategory *> &map) const;
    int fillAllCategoryTypes(QMap<int, KvCategoryType *> &map) const;
    int fillAllTags(QMap<int, KvTag *> &byId, QMap<QString, KvTag *> &byText) const;
    // Ids of the stored entries with a page whose content (as read back)
    // contains `text`, case-sensitively.
    QSet<int> findJournalsWithPageText(const QString &text) const;
    // Per tag id, how many stored entries link it, leaving out the entries
    // named in `skipped`.
    QHash<int, int> countJournalTagLinks(const QList<int> &skipped) const;

    // ---- Prompt, bookmark, contact and place libraries ----

    // ---- To-dos, projects and schedules ----
    // The to-do and project loaders empty the map first; the schedule loader adds.
    int fillAllTodoItems(QMap<int, KvTodo *> &map) const;
    int fillAllTodoProjects(QMap<int, KvTodoProject *> &map) const;
    int fillAllSchedules(QMap<int, KvSchedule *> &map) const;
    int fillTagsForTodo(KvTodo *todo) const; // empties the tag list first
    int fillCategoriesForTodo(KvTodo *todo) const;
    // Per tag id, how many stored to-dos link it, leaving out the to-dos
    // named in `skipped`.
    QHash<int, int> countTodoTagLinks(const QList<int> &skipped) const;

    // ---- Record templates, records, units and food ----
    // A template's fields by their link rows, in the database's order; -1 for null.
    int fillComponentsForTemplate(RcTemplate *tmpl) const;
    int fillTemplatesForTemplateGroup(RcTemplateFolder *folder) const; // -1 for null
    int fillTemplateFolderSubFolders(RcTemplateFolder *folder) const;
    int fillAllTemplateGroups(QMap<int, RcTemplateFolder *> &map) const;
    int fillComponentsForTemplateInstance(RcTemplateInstance *record) const;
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
                                         const QList<int> &skipped);
};
