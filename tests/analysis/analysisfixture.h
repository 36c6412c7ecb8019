#pragma once
// Journal entries, tags and record templates for the timeline and analysis
// tests, written into the fresh journal database of a FreshCache.
#include "freshcache.h"

#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"

#include <QSqlQuery>
#include <QVariant>

namespace AnalysisFixture {

struct Entry
{
    int id;
    QString date;
    QString title;
    QString summary;
    QList<int> categories;
    QList<int> tags;
};

inline bool run(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

inline bool insertEntry(const Entry &e)
{
    bool ok = run(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary, jnl_summary_type, jnl_date, "
                                 "type_id, favorite) VALUES (?, ?, ?, 'JST_CUSTOM', ?, 5, 0)"),
                  {e.id, e.title, e.summary, e.date})
              && run(QStringLiteral("INSERT INTO jnl2page (jnl_id, page_title, page_description, page_content, "
                                    "page_order) VALUES (?, 'Page 1', '', '<p>page</p>', 0)"),
                     {e.id});
    for (int category : e.categories)
        ok = ok && run(QStringLiteral("INSERT INTO jnl2cat (cat_id, jnl_id) VALUES (?, ?)"), {category, e.id});
    for (int tag : e.tags)
        ok = ok && run(QStringLiteral("INSERT INTO jnl2tag (tag_id, jnl_id) VALUES (?, ?)"), {tag, e.id});
    return ok;
}

inline bool insertEntries(const QList<Entry> &entries)
{
    bool ok = true;
    for (const Entry &e : entries)
        ok = ok && insertEntry(e);
    return ok;
}

inline bool insertTag(int id, const QString &text)
{
    return run(QStringLiteral("INSERT INTO tag (tag_id, tag_content, tag_jnl_count, tag_todo_count) "
                              "VALUES (?, ?, 1, 0)"),
               {id, text});
}

inline bool insertCategory(int id, const QString &name, int parent = 0)
{
    return run(QStringLiteral("INSERT INTO cats (cat_id, cat_name, cat_desc, cat_image, cat_parent) "
                              "VALUES (?, ?, '', '', ?)"),
               {id, name, parent});
}

struct Field
{
    enum Kind { Date, Number, Text };
    Kind kind;
    QString label;
    bool onTimeline;
};

// A stored template with the fields, in this order, filed in the Basic
// Database's folder "My Templates" (id 1).
inline RcTemplate *makeTemplate(const QString &name, const QList<Field> &fields)
{
    auto *tmpl = new RcTemplate(-1, name, QString(), QString(), false);
    for (const Field &f : fields) {
        const int id = tmpl->getNextNewComponentId();
        switch (f.kind) {
        case Field::Date:
            tmpl->addComponentAssociation(new RcMetaDate(id, f.label, QString(), 1, QStringLiteral("RCD_DATETIME")));
            break;
        case Field::Number:
            tmpl->addComponentAssociation(new RcMetaNumber(id, f.label, QString(), 1, QStringLiteral("RCE_SINGLE"),
                                                           QStringLiteral("RCN_DECIMAL"), QStringLiteral("RCG_TEXT"),
                                                           QString(), 0, 0, 1, -1, f.onTimeline, false));
            break;
        case Field::Text:
            tmpl->addComponentAssociation(new RcMetaString(id, f.label, QString(), 1, f.onTimeline));
            break;
        }
    }
    if (gpBuf->saveRcTemplate(tmpl) != 1)
        return nullptr;
    gpBuf->saveRcTemplateToFolder(tmpl, gpBuf->getRecordTemplateFolder(1));
    return tmpl;
}

// A stored record of the template with these notes, every date value at
// `when` and the values by field label.
inline RcTemplateInstance *makeRecord(RcTemplate *tmpl, const QString &notes, const QDateTime &when,
                                      const QMap<QString, QString> &values = {})
{
    RcTemplateInstance *record = gpBuf->createTemplateInstance(tmpl->getId());
    if (!record)
        return nullptr;
    record->setNotes(notes);
    for (RcValueDate *date : *record->getDateValues())
        record->setDatetimeComponentValue(date->getId(), when);
    for (RcValueNumber *number : *record->getNumberValues()) {
        const QString label = number->getMetaNumber()->getLabel();
        if (values.contains(label))
            record->setNumberComponentValue(number->getId(), values.value(label), -1);
    }
    for (RcValueString *text : *record->getStringValues()) {
        const QString label = text->getMetaString()->getLabel();
        if (values.contains(label))
            record->setStringComponentValue(text->getId(), values.value(label));
    }
    return gpBuf->saveRcTemplateInstance(record) == 1 ? record : nullptr;
}

} // namespace AnalysisFixture
