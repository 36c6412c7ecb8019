#pragma once
// Templates, records and the items references name, made through the cache
// on a fresh Basic Database (FreshCache), for the record windows' tests.
#include "freshcache.h"

#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "storage/kvdbbuffer.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace RecordFixture {

// "My Templates", the folder of the Basic Database; its unit sets 1 "Weight"
// (units 1 Kilograms, 2 Grams, ...) and 2 "Length" (5 Kilometers, ...) are
// system sets.
const int kMyTemplates = 1;

inline bool run(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

inline QString text(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

inline int number(const QString &sql, const QVariantList &values = {})
{
    return text(sql, values).toInt();
}

// One field of a template: its kind (RCE_*), label and the code text of its
// own kind ("RCN_DECIMAL", "RCR_JOURNAL", "RCD_DATE"; empty for a text).
struct Field
{
    int kind;
    QString label;
    QString code;
    int unitGroup = -1;
    int defaultUnit = -1;
};

// A stored template with the fields, in the order given within each kind,
// filed in the folder (none for a folder id below 1).
inline RcTemplate *makeTemplate(const QString &name, const QList<Field> &fields, int folderId = kMyTemplates)
{
    auto *tmpl = new RcTemplate(-1, name, QStringLiteral("About ") + name, QString(), false);
    for (const Field &f : fields) {
        const int id = tmpl->getNextNewComponentId();
        switch (f.kind) {
        case RCE_DATETIME:
            tmpl->addComponentAssociation(new RcMetaDate(id, f.label, QString(), 1, f.code));
            break;
        case RCE_NUMBER:
            tmpl->addComponentAssociation(new RcMetaNumber(id, f.label, QString(), 1, QStringLiteral("RCE_SINGLE"),
                                                           f.code, QStringLiteral("RCG_TEXT"), QString(), 0, 0,
                                                           f.unitGroup, f.defaultUnit, false, false));
            break;
        case RCE_REFERENCE:
            tmpl->addComponentAssociation(new RcMetaReference(id, f.label, QString(), 1, f.code));
            break;
        case RCE_STRING:
            tmpl->addComponentAssociation(new RcMetaString(id, f.label, QString(), 1, false));
            break;
        }
    }
    if (!gpBuf->saveRcTemplate(tmpl))
        return nullptr;
    if (folderId > 0 && !gpBuf->saveRcTemplateToFolder(tmpl, gpBuf->getRecordTemplateFolder(folderId)))
        return nullptr;
    return tmpl;
}

// "Day": a date "When" (date only), texts "Note" and "Mood", numbers
// "Weight" (decimal, Weight set, Kilograms), "Steps" (whole, no unit) and
// "Pace" (double, Length set, Kilometers), references "Entry" (journal
// entry), "Site" (bookmark) and "About" (record).
inline RcTemplate *dayTemplate(int folderId = kMyTemplates)
{
    return makeTemplate(QStringLiteral("Day"),
                        {{RCE_DATETIME, QStringLiteral("When"), QStringLiteral("RCD_DATE")},
                         {RCE_STRING, QStringLiteral("Note"), QString()},
                         {RCE_STRING, QStringLiteral("Mood"), QString()},
                         {RCE_NUMBER, QStringLiteral("Weight"), QStringLiteral("RCN_DECIMAL"), 1, 1},
                         {RCE_NUMBER, QStringLiteral("Steps"), QStringLiteral("RCN_INTEGER")},
                         {RCE_NUMBER, QStringLiteral("Pace"), QStringLiteral("RCN_DOUBLE"), 2, 5},
                         {RCE_REFERENCE, QStringLiteral("Entry"), QStringLiteral("RCR_JOURNAL")},
                         {RCE_REFERENCE, QStringLiteral("Site"), QStringLiteral("RCR_BOOKMARK")},
                         {RCE_REFERENCE, QStringLiteral("About"), QStringLiteral("RCR_RECORD")}},
                        folderId);
}

// The field of the template with this label, of the field class M.
template<class M>
M *fieldOf(RcTemplate *tmpl, const QString &label)
{
    for (M *field : *tmpl->componentList<M>()) {
        if (field && field->getLabel() == label)
            return field;
    }
    return nullptr;
}

// The record's value of the field with this label.
template<class V>
V *valueOf(RcTemplateInstance *record, const QString &label)
{
    RcTemplate *tmpl = gpBuf->getRecordTemplate(record->getTemplateId());
    auto *field = tmpl ? fieldOf<typename V::FieldClass>(tmpl, label) : nullptr;
    if (!field)
        return nullptr;
    for (V *value : *record->valueList<V>()) {
        if (value && value->getMetaId() == field->getId())
            return value;
    }
    return nullptr;
}

// A stored journal entry and bookmark for references.
inline bool addEntry(int id, const QString &title)
{
    return run(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary_type, jnl_date, type_id) "
                              "VALUES (?, ?, 'JST_FIRST', '2020-01-01 10:00:00', 5)"),
               {id, title});
}

inline bool addBookmark(int id, const QString &name, const QString &url)
{
    return run(QStringLiteral("INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description) "
                              "VALUES (?, ?, ?, '')"),
               {id, name, url});
}

// A new stored record of the template, with the notes.
inline RcTemplateInstance *newRecord(RcTemplate *tmpl, const QString &notes)
{
    RcTemplateInstance *record = gpBuf->createTemplateInstance(tmpl->getId());
    if (!record || record->getId() < 1)
        return nullptr;
    record->setNotes(notes);
    return gpBuf->saveRcTemplateInstance(record) ? record : nullptr;
}

// The stored text of a value (its own id, of a kind).
inline QString storedValue(int kind, int valueId)
{
    switch (kind) {
    case RCE_DATETIME:
        return text(QStringLiteral("SELECT vd_rcvalue FROM rcvalue_date WHERE vdid = ?"), {valueId});
    case RCE_NUMBER:
        return text(QStringLiteral("SELECT rcvalue || '|' || muid FROM rcvalue_number WHERE vnid = ?"), {valueId});
    case RCE_REFERENCE:
        return text(QStringLiteral("SELECT vr_rcvalue FROM rcvalue_reference WHERE vrid = ?"), {valueId});
    case RCE_STRING:
        return text(QStringLiteral("SELECT vs_rcvalue FROM rcvalue_string WHERE vsid = ?"), {valueId});
    }
    return QString();
}

// Every stored value of the record and its notes, as one text to compare.
inline QString storedRecord(int recordId)
{
    QStringList parts{text(QStringLiteral("SELECT notes FROM rctemplate_instance WHERE tiid = ?"), {recordId})};
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT vcid, component_type FROM rc_templateinstance2component WHERE tiid = ? "
                             "ORDER BY rowid"));
    q.addBindValue(recordId);
    if (!q.exec())
        return QString();
    QList<QPair<int, QString>> links;
    while (q.next())
        links.append({q.value(0).toInt(), q.value(1).toString()});
    for (const auto &link : links)
        parts << link.second + QLatin1Char('=')
                     + storedValue(RcCodes::fromText(RcCodes::ComponentTypes, link.second, 0), link.first);
    return parts.join(QLatin1Char(';'));
}

} // namespace RecordFixture
