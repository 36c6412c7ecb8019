#pragma once
#include "model/kvforward.h"

#include <QString>


// Reads single rows of the journal database: one record by id, the largest
// id of a table, one start-up value. Records are made with new and belong to
// the caller; a missing row or a failed statement gives null (or 0, or an
// empty text).
class KvDbGetSql
{
public:
    KvDbGetSql() = default;

    // ---- Start-up values and largest ids ----
    QString getStartupValue(const QString &key) const;
    // Largest key of the table; 0 for an empty table or a failed statement.
    int getMaxJournalTypeId() const;
    int getMaxBookmarkId() const;
    int getMaxPromptId() const;
    int getMaxTodoId() const;
    int getMaxJournalId() const;
    // Largest category id; 0 for an empty table, -1 when the statement fails.
    int getMaxCatId() const;

    // ---- Journal entries, journal types, categories and tags ----
    // The entry with its pages (page count = number of page rows); null for
    // an id below 1.
    KvJournal *getJournal(int id) const;
    QString getJournalPrompt(int id) const;
    QString getJournalSummary(int id) const; // read back from its stored form
    KvCategory *getCategory(int id) const;
    KvCategoryType *getCategoryType(int id) const;

    // ---- Prompt, bookmark, contact and place libraries ----
    KvPrompt *getPrompt(int id) const;
    KvBookmark *getBookmark(int id) const;
    KvContact *getContact(int id) const;
    KvPlace *getPlace(int id) const;
    KvLibraryPrompt *getPromptLibrary(int id) const;
    KvLibraryBookmark *getBookmarkLibrary(int id) const;
    KvLibraryPlace *getPlaceLibrary(int id) const;
    KvLibraryContact *getContactLibrary(int id) const;
    KvCollectionPrompt *getPromptCollection(int id) const;
    KvCollectionBookmark *getBookmarkCollection(int id) const;
    KvCollectionContact *getContactCollection(int id) const;
    KvCollectionPlace *getPlaceCollection(int id) const;

    // ---- To-dos, projects and schedules ----

    // ---- Record templates, records, units and food ----
    RcTemplate *getRecordTemplate(int id) const;
    RcTemplateFolder *getRecordTemplateFolder(int id) const;
    RcMetaDate *getMetaDate(int id) const;
    RcMetaNumber *getMetaNumber(int id) const;
    RcMetaReference *getMetaReference(int id) const;
    RcMetaString *getMetaString(int id) const;
    RcTemplateInstance *getRecordTemplateInstance(int id) const;
    RcValueDate *getDateValue(int id) const;
    RcValueNumber *getNumberValue(int id) const;
    RcValueReference *getReferenceValue(int id) const;
    RcValueString *getStringValue(int id) const;
    RcMetaFood *getMetaFood(int id) const; // a food field of a template (rcmeta_food)
    KvCategoryFood *getFoodCategory(int id) const;
};
