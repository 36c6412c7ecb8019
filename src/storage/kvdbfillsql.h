#pragma once
#include <QMap>
#include <QString>

// Reads many rows of the journal database: whole tables into the cache's
// maps, and the ids of one owner's association lists.
class KvDbFillSql
{
public:
    KvDbFillSql() = default;

    // ---- Start-up values ----
    int fillAllStartupValues(QMap<QString, QString> &map) const;

    // ---- Journal entries, journal types, categories and tags ----

    // ---- Prompt, bookmark, contact and place libraries ----

    // ---- To-dos, projects and schedules ----

    // ---- Record templates, records, units and food ----
};
