#pragma once
#include <QString>

// Reads single rows of the journal database: one record by id, the largest
// id of a table, one start-up value.
class KvDbGetSql
{
public:
    KvDbGetSql() = default;

    // ---- Start-up values and largest ids ----
    QString getStartupValue(const QString &key) const;

    // ---- Journal entries, journal types, categories and tags ----

    // ---- Prompt, bookmark, contact and place libraries ----

    // ---- To-dos, projects and schedules ----

    // ---- Record templates, records, units and food ----
};
