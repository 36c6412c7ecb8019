#pragma once
#include "storage/kvdbgetsql.h"

#include <QString>

// Writes the journal database: inserts (ids by the largest-plus-one rule),
// updates, link-table rewrites and delete cascades. Every public operation
// is one transaction and reports failure when any statement fails.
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

    // ---- Prompt, bookmark, contact and place libraries ----

    // ---- To-dos, projects and schedules ----

    // ---- Record templates, records, units and food ----

private:
    bool replaceStartupRow(const QString &key, const QVariant &value);
};
