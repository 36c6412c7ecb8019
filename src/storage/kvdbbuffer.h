#pragma once
#include "exchange/kvdbimport.h"
#include "storage/kvdbfillsql.h"
#include "storage/kvdbgetsql.h"
#include "storage/kvdbsql.h"

#include <QMap>
#include <QObject>
#include <QString>

// The one data cache (global gpBuf): every window, dialog and wizard reads
// and writes the open journal database through it. It loads each kind on
// first use, keeps the entities in maps keyed by id, writes through the
// writer and then brings its maps into line. Entities are never freed while
// the program runs: a deleted or reloaded entity moves to a retired list.
class KvDbBuffer : public QObject
{
    Q_OBJECT
public:
    explicit KvDbBuffer(QObject *parent = nullptr);

    // ---- Journal start-up values ----
    QString getStartupValue(const QString &key);
    bool saveStartupValue(const QString &key, const QString &value);

    // ---- Journal entries, journal types, categories and tags ----

    // ---- Prompt, bookmark, contact and place libraries ----

    // ---- To-dos, projects and schedules ----

    // ---- Record templates, records, units and food ----

private:
    KvDbFillSql m_fill;
    KvDbGetSql m_get;
    KvDbImport m_import;
    KvDbSql m_sql;

    // Retrieved flags
    bool m_startupValuesRetrieved = false;

    // Maps
    QMap<QString, QString> m_startupValueMap;
};

extern KvDbBuffer *gpBuf;
